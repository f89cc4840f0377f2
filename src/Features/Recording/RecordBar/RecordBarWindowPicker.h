#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;

namespace velotrine {

class RecordBarModel;
class ActivitySpinner;
class RecordBarWindowGrid;

// The window picker of the window, screen and device panels: the first load's spinner,
// the store's error while nothing is listed, the cards in a scroll area of at most 340 px,
// or why nothing is listed. A tapped card goes to the model's window choice.
class RecordBarWindowPicker final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaximumHeight = 340;

    explicit RecordBarWindowPicker(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QWidget* loadingRow() const { return m_loading; }
    QLabel* errorText() const { return m_error; }
    QLabel* emptyText() const { return m_empty; }
    QScrollArea* scrollArea() const { return m_scroll; }
    RecordBarWindowGrid* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitScrollHeight();

    RecordBarModel& m_model;
    QWidget* m_loading = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_empty = nullptr;
    QScrollArea* m_scroll = nullptr;
    RecordBarWindowGrid* m_grid = nullptr;
};

} // namespace velotrine
