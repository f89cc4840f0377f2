#pragma once

#include <QWidget>

namespace velotrine {

class LayerMotionRows;
class ShapeClipInspectorModel;

// The shape inspector's "Motion": the shared motion rows with the shape's texts, every
// action committed at once, an easing-editor drag as one commit at its end. Main thread.
class ShapeMotionSection : public QWidget {
    Q_OBJECT

public:
    explicit ShapeMotionSection(ShapeClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    LayerMotionRows* rows() const { return m_rows; }

private:
    ShapeClipInspectorModel& m_model;
    LayerMotionRows* m_rows;
};

} // namespace velotrine
