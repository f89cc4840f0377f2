#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velotrine {

class InspectorToggleSwitch;
class RecordBarModel;
class RecordBarTextButton;
class RecordBarWindowPicker;
class RecordBarDeviceRow;

// The device panel's options: what the mode records, the connected devices (or the search,
// or the empty box with why none is listed), and the desktop window recorded beside the
// phone with its grid.
class RecordBarDeviceOptions final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarDeviceOptions(RecordBarModel& model, QWidget* parent = nullptr);

    void refresh();
    QWidget* searchingRow() const { return m_searching; }
    QWidget* emptyBox() const { return m_empty; }
    QLabel* emptyReason() const { return m_reason; }
    RecordBarTextButton* refreshButton() const { return m_refresh; }
    RecordBarTextButton* useDisplayButton() const { return m_useDisplay; }
    QList<QWidget*> deviceRows() const;
    InspectorToggleSwitch* windowSwitch() const { return m_switch; }
    QLabel* tracksText() const { return m_tracks; }
    RecordBarWindowPicker* picker() const { return m_picker; }

private:
    RecordBarModel& m_model;
    QWidget* m_searching = nullptr;
    QWidget* m_rowBox = nullptr;
    QVBoxLayout* m_rowLayout = nullptr;
    QList<RecordBarDeviceRow*> m_rows;
    QWidget* m_empty = nullptr;
    QLabel* m_reason = nullptr;
    RecordBarTextButton* m_refresh = nullptr;
    RecordBarTextButton* m_useDisplay = nullptr;
    InspectorToggleSwitch* m_switch = nullptr;
    QLabel* m_tracks = nullptr;
    RecordBarWindowPicker* m_picker = nullptr;
};

} // namespace velotrine
