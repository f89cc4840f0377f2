#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velotrine {

class PlaybackFrameClock;

// The one display-rate ticker of the application: X11 has no display link, so every consumer
// that moves at display rate (the playhead line, the stage, the cursor, the zoom) ticks from
// this timer and they all move in the same frame. It runs only while some attached frame
// clock wants to run, at the highest preferred rate among those (FrameRateRange.h).
//
// QTimer takes whole milliseconds, so each tick is scheduled against a running deadline: 60 Hz
// then averages 60 ticks a second instead of 62.5.
//
// Threads: main thread only.
class PlaybackTicker final : public QObject {
    Q_OBJECT

public:
    PlaybackTicker();
    static PlaybackTicker& shared();

    // A frame clock joins while it is shown and leaves when hidden or destroyed.
    void attach(PlaybackFrameClock* clock);
    void detach(PlaybackFrameClock* clock);
    // Re-reads which clocks want to run and at what rate; starts or stops the timer.
    void refresh();

    bool isRunning() const { return m_running; }
    double rate() const { return m_rate; }
    // One tick now, as the timer gives it but with no due time (tests).
    void tick();
    // A plain callback on every tick, after the frame clocks. It takes no play, pause or
    // scrub action; with `keepsRunning` the ticker runs (at least at 60 Hz) while it is
    // attached, else only while some frame clock runs it. The id removes it.
    int addTickListener(std::function<void()> listener, bool keepsRunning = false);
    void removeTickListener(int id);
    // The wait in whole milliseconds before the tick after one at `nowSeconds`, moving
    // `deadlineSeconds` on by a period at `rate`; after a stall the deadline starts afresh
    // instead of catching up.
    static int nextWaitMs(double& deadlineSeconds, double nowSeconds, double rate);

private:
    // Ticks every clock, `lateSeconds` after the tick's due time when it is known.
    void runTick(std::optional<double> lateSeconds);
    void scheduleNext();

    std::vector<QPointer<PlaybackFrameClock>> m_clocks;
    struct Listener {
        int id = 0;
        std::function<void()> callback;
        bool keepsRunning = false;
    };
    std::vector<Listener> m_listeners;
    int m_nextListenerID = 1;
    QTimer m_timer;
    bool m_running = false;
    double m_rate = 60;
    double m_deadlineSeconds = 0;
};

} // namespace velotrine
