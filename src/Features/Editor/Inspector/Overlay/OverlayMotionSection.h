#pragma once

#include <QWidget>

namespace velotrine {

class LayerMotionRows;
class OverlayClipInspectorModel;

// The media layer's "Motion": the shared motion rows with this inspector's texts; each
// action is one change, an easing-editor drag one undo step. Main thread.
class OverlayMotionSection : public QWidget {
    Q_OBJECT

public:
    explicit OverlayMotionSection(OverlayClipInspectorModel& model, QWidget* parent = nullptr);
    void refresh();
    LayerMotionRows* rows() const { return m_rows; }

private:
    OverlayClipInspectorModel& m_model;
    LayerMotionRows* m_rows;
};

} // namespace velotrine
