#pragma once

#include <QAbstractButton>
#include <QTimer>

#include <cstdint>

namespace velotrine {

class TimelinePanelModel;

// A take's running time as the toolbar prints it.
namespace TimelineVoiceoverTime {

// The tenths of a second the button shows `seconds` after the start: the last step of the
// 0.2-s schedule from the start, never below 0.
std::int64_t scheduledTenths(double seconds);
// "m:ss.t" from whole tenths.
QString text(std::int64_t tenths);
// "m:ss.t" of `seconds` rounded to the nearest tenth, never below 0.
QString text(double seconds);

} // namespace TimelineVoiceoverTime

// The voiceover tile: a microphone on the inactive fill, or while a take records a red tile
// with the crossed-out microphone and, once the take has a start date, its running time,
// redrawn on a 0.2-s timer that runs only then. A press toggles the take. Main thread.
class TimelineVoiceoverButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TimelineVoiceoverButton(TimelinePanelModel& model, QWidget* parent = nullptr);

    // The running time shown; empty while none is.
    QString elapsedText() const { return m_elapsed; }
    bool isRecording() const { return m_recording; }
    bool isTicking() const { return m_tick.isActive(); }
    // Reads the wall clock again, as a tick does.
    void refreshElapsed();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Follows the inputs.
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelinePanelModel& m_model;
    QTimer m_tick;
    bool m_recording = false;
    QString m_elapsed;
};

} // namespace velotrine
