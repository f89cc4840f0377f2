#pragma once

#include <QWidget>

namespace velotrine {

class InspectorRowLabel;
class InspectorSmallButton;
class ShapeClipInspectorModel;

// The pen path's point block inside "Shape": how many points there are or which one is
// selected, "Add point" (the middle of the longest segment) and "Delete point", and the
// canvas gestures. Both buttons commit at once. Main thread.
class PathPointsEditor : public QWidget {
    Q_OBJECT

public:
    explicit PathPointsEditor(ShapeClipInspectorModel& model, QWidget* parent = nullptr);

    void refresh();
    InspectorRowLabel* header() const { return m_header; }
    InspectorSmallButton* addButton() const { return m_add; }
    InspectorSmallButton* deleteButton() const { return m_delete; }

    static QString hintText();

private:
    ShapeClipInspectorModel& m_model;
    InspectorRowLabel* m_header;
    InspectorSmallButton* m_add;
    InspectorSmallButton* m_delete;
};

} // namespace velotrine
