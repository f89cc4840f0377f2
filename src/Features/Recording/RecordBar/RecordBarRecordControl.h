#pragma once

#include "Features/Recording/RecordBar/RecordBarModel.h"

#include <QWidget>

class QLabel;

namespace velotrine {

class LucideIcon;
class RecordBarRoundButton;
class ActivitySpinner;
class FastTooltip;

// The rail's record control: the record button, the picking hints, the red dot with the
// running time and the stop button, a spinner while finishing, the retry button after a
// failure. It only draws the state it is given and forwards presses.
class RecordBarRecordControl final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarRecordControl(QWidget* parent = nullptr);

    void setControl(RecordBarModel::RecordControl control);
    RecordBarModel::RecordControl control() const { return m_control; }
    void setTime(const QString& text);
    // What the red dot's and the running time's tooltips say: the take's frame counts.
    void setFrameCounts(const QString& text);
    // Whether a press of the record or retry button starts (off while a start runs).
    void setStartEnabled(bool enabled);

    // The button or sign that shows now; its tooltip says what it does.
    QWidget* visibleControl() const;
    RecordBarRoundButton* recordButton() const { return m_record; }
    RecordBarRoundButton* stopButton() const { return m_stop; }
    RecordBarRoundButton* retryButton() const { return m_retry; }
    QLabel* timeLabel() const { return m_time; }

signals:
    void startClicked();
    void stopClicked();

private:
    RecordBarModel::RecordControl m_control = RecordBarModel::RecordControl::record;
    RecordBarRoundButton* m_record = nullptr;
    RecordBarRoundButton* m_stop = nullptr;
    RecordBarRoundButton* m_retry = nullptr;
    QWidget* m_pickWindow = nullptr;
    QWidget* m_pickRegion = nullptr;
    QWidget* m_dot = nullptr;
    QLabel* m_time = nullptr;
    FastTooltip* m_timeTooltip = nullptr; // the frame counts, owned by m_time
    FastTooltip* m_dotTooltip = nullptr; // the same, owned by m_dot
    ActivitySpinner* m_spinner = nullptr;
};

} // namespace velotrine
