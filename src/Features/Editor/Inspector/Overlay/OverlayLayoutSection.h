#pragma once

#include <QList>
#include <QWidget>

namespace velotrine {

class InspectorAspectLockButton;
class InspectorBoundSlider;
class InspectorChoiceBar;
class InspectorEvenChip;
class InspectorSizeControl;
class InspectorToggleRow;
class OverlayClipInspectorModel;

// The media layer's "Layout": "Position & size", "Transform", "Frame ratio" (Reset, Media and
// the presets, tinted while they match) and "Content fit" (fit mode, pan, clip to frame).
// Main thread.
class OverlayLayoutSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayLayoutSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    void finishDrags();

    InspectorBoundSlider* slider(const QString& title) const;
    InspectorSizeControl* widthControl() const { return m_width; }
    InspectorSizeControl* heightControl() const { return m_height; }
    InspectorAspectLockButton* lockButton() const { return m_lock; }
    // Reset, Media, then one per preset.
    const QList<InspectorEvenChip*>& frameChips() const { return m_chips; }
    InspectorChoiceBar* fitMode() const { return m_fit; }
    InspectorToggleRow* clipToFrame() const { return m_clip; }

private:
    OverlayClipInspectorModel& m_model;
    QList<InspectorBoundSlider*> m_sliders;
    InspectorSizeControl* m_width;
    InspectorSizeControl* m_height;
    InspectorAspectLockButton* m_lock;
    QList<InspectorEvenChip*> m_chips;
    InspectorChoiceBar* m_fit;
    InspectorToggleRow* m_clip;
};

} // namespace velotrine
