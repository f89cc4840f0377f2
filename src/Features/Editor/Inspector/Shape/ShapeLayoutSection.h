#pragma once

#include <QPointer>
#include <QWidget>

namespace velotrine {

class InspectorAspectLockButton;
class InspectorBoundSlider;
class InspectorSizeControl;
class InspectorSmallButton;
class InspectorToggleRow;
class ShapeClipInspectorModel;

// The shape inspector's layout: "Position & size" (X, Y, the two sizes with pixel entry and
// the aspect lock), "Transform" (rotate, opacity, tilts, perspective, then Reset, the flips
// and "Invert") and, while the mask is inverted, "Invert mask" (dim and feather). Every row
// writes through the model's pose route; the feather also writes the style. Main thread.
class ShapeLayoutSection : public QWidget {
    Q_OBJECT

public:
    explicit ShapeLayoutSection(ShapeClipInspectorModel& model, QWidget* parent = nullptr);

    void refresh();
    bool isDragging() const;
    void finishDrags();

    InspectorBoundSlider* slider(const QString& title) const;
    InspectorSizeControl* widthControl() const { return m_width; }
    InspectorSizeControl* heightControl() const { return m_height; }
    InspectorAspectLockButton* lockButton() const { return m_lock; }
    InspectorSmallButton* resetButton() const { return m_reset; }
    InspectorToggleRow* invertToggle() const { return m_invert; }
    QWidget* invertMaskGroup() const { return m_maskGroup; }

private:
    ShapeClipInspectorModel& m_model;
    QList<InspectorBoundSlider*> m_sliders;
    InspectorSizeControl* m_width;
    InspectorSizeControl* m_height;
    InspectorAspectLockButton* m_lock;
    InspectorSmallButton* m_reset;
    InspectorToggleRow* m_invert;
    QWidget* m_maskGroup;
};

} // namespace velotrine
