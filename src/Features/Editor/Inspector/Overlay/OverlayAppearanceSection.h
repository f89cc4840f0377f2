#pragma once

#include <QList>
#include <QWidget>

namespace velotrine {

class InAppOptionalColorSelector;
class InspectorBoundSlider;
class InspectorChoiceBar;
class InspectorSmallButton;
class InspectorToggleRow;
class OverlayClipInspectorModel;

// The media layer's "Appearance": "Mask & fill", "Invert mask", "Edge" and "Crop". The
// crop is the same in the base pose and every keyframe. Main thread.
class OverlayAppearanceSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayAppearanceSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    void finishDrags();

    // The mask picker shown now: with "Path" only while the mask is a path.
    InspectorChoiceBar* maskPicker() const;
    InAppOptionalColorSelector* fill() const { return m_fill; }
    InspectorToggleRow* invert() const { return m_invert; }
    InspectorBoundSlider* slider(const QString& title) const;
    InspectorSmallButton* cropButton() const { return m_crop; }
    InspectorSmallButton* resetCropButton() const { return m_resetCrop; }

private:
    OverlayClipInspectorModel& m_model;
    InspectorChoiceBar* m_mask;
    InspectorChoiceBar* m_maskWithPath;
    InAppOptionalColorSelector* m_fill;
    InspectorToggleRow* m_invert;
    QList<InspectorBoundSlider*> m_sliders;
    InspectorSmallButton* m_crop;
    InspectorSmallButton* m_resetCrop;
};

} // namespace velotrine
