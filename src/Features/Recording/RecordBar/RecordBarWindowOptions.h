#pragma once

#include <QWidget>

class QLabel;

namespace velotrine {

class RecordBarBrollRegionPanel;
class RecordBarDisplayList;
class RecordBarModel;
class RecordBarWindowPicker;

// The window panel's options: the header of what a tap fills, the B-roll displays while
// the B-roll is a display, the B-roll crop while it is an area, and the window grid.
class RecordBarWindowOptions final : public QWidget {
    Q_OBJECT

public:
    // Between the column's rows, the B-roll display rows among them.
    static constexpr int kRowSpacing = 10;

    explicit RecordBarWindowOptions(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QLabel* header() const { return m_header; }
    QWidget* brollDisplays() const { return m_displays; }
    RecordBarDisplayList* displayList() const { return m_displayList; }
    RecordBarBrollRegionPanel* regionPanel() const { return m_region; }
    RecordBarWindowPicker* picker() const { return m_picker; }

private:
    RecordBarModel& m_model;
    QLabel* m_header = nullptr;
    QWidget* m_displays = nullptr;
    RecordBarDisplayList* m_displayList = nullptr;
    RecordBarBrollRegionPanel* m_region = nullptr;
    RecordBarWindowPicker* m_picker = nullptr;
};

} // namespace velotrine
