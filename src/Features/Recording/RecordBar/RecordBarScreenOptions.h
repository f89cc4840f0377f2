#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velotrine {

class RecordBarDisplayRow;
class RecordBarModel;

// The screen panel's options: a hint, then the display rows, the first load's spinner or
// why no display is listed.
class RecordBarScreenOptions final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarScreenOptions(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QLabel* hint() const { return m_hint; }
    QWidget* loadingRow() const { return m_loading; }
    QLabel* emptyText() const { return m_empty; }
    const QList<RecordBarDisplayRow*>& rows() const { return m_rows; }

private:
    RecordBarModel& m_model;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_rowBox = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
    QList<RecordBarDisplayRow*> m_rows;
};

} // namespace velotrine
