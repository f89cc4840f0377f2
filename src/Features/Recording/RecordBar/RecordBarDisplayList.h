#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace velotrine {

class RecordBarDisplayRow;
class RecordBarModel;

// One display row per listed display, `rowSpacing` px apart (the gap of the options column
// it stands in), with the slot each fills; a tap goes to the model's display choice. Shared
// by the screen panel and the window panel's B-roll displays.
class RecordBarDisplayList final : public QWidget {
    Q_OBJECT

public:
    RecordBarDisplayList(RecordBarModel& model, int rowSpacing, QWidget* parent = nullptr);

    void refresh();
    const QList<RecordBarDisplayRow*>& rows() const { return m_rows; }

private:
    RecordBarModel& m_model;
    QVBoxLayout* m_layout = nullptr;
    QList<RecordBarDisplayRow*> m_rows;
};

} // namespace velotrine
