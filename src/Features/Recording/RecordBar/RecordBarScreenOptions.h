#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velotrine {

class RecordBarDisplayList;
class RecordBarDisplayRow;
class RecordBarWindowPicker;
class RecordBarModel;

// The screen panel's options: a hint, then the display rows, the first load's spinner or
// why no display is listed, and the B-roll window grid while the B-roll is a window.
class RecordBarScreenOptions final : public QWidget {
    Q_OBJECT

public:
    // Between the column's rows, the display rows among them.
    static constexpr int kRowSpacing = 12;

    explicit RecordBarScreenOptions(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QLabel* hint() const { return m_hint; }
    QWidget* loadingRow() const { return m_loading; }
    QLabel* emptyText() const { return m_empty; }
    const QList<RecordBarDisplayRow*>& rows() const;
    RecordBarWindowPicker* windowPicker() const { return m_windows; }

private:
    RecordBarModel& m_model;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_hint = nullptr;
    QWidget* m_loading = nullptr;
    QLabel* m_empty = nullptr;
    RecordBarDisplayList* m_list = nullptr;
    RecordBarWindowPicker* m_windows = nullptr;
};

} // namespace velotrine
