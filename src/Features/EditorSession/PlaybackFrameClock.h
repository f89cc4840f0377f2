#pragma once

#include "Features/EditorSession/FrameRateRange.h"

#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <optional>

namespace velotrine {

class PlaybackEngine;

// The preview's display-rate clock: an invisible widget placed behind the canvas. While it is
// active and shown it ticks from the application's one PlaybackTicker at the rate of its
// window's screen; each tick first lets the hub redraw the playhead line (renderPlayhead),
// then calls onFrame.
//
// It installs three actions in the hub on creation, on every update and when it is shown:
// playNow runs its onPlay, pauseNow its onPause, scrubPreview its onFrame. Each holds the clock
// by QPointer, reads the closure when it runs and does nothing once the clock is gone. It never
// clears them; a later installer replaces them.
//
// Threads: main thread only.
class PlaybackFrameClock final : public QWidget {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    explicit PlaybackFrameClock(PlaybackEngine& engine, QWidget* parent = nullptr);
    ~PlaybackFrameClock() override;

    // The wrapper's update: copies the closures, registers with the hub, then applies
    // `active` (true: tick while shown).
    void configure(bool active, Action onFrame, Action onPlay, Action onPause);
    void setActive(bool active);

    bool wantsRunning() const { return m_wantsRunning && m_shown; }
    bool isActive() const { return m_wantsRunning; }
    // The range for the screen of the clock's window (no window or screen: 30...60).
    FrameRateRange frameRateRange() const;

    // One refresh: nothing when inactive; else renderPlayhead, then onFrame. `lateSeconds`: how
    // long after its due time the refresh runs, when its ticker knows (tickLateness()).
    void tick(std::optional<double> lateSeconds = std::nullopt);
    // Within onFrame: the refresh's lateness, none when unknown or outside a refresh.
    std::optional<double> tickLateness() const { return m_tickLateness; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void registerWithHub();
    void followScreen();

    PlaybackEngine& m_engine;
    Action m_onFrame;
    Action m_onPlay;
    Action m_onPause;
    bool m_wantsRunning = false;
    bool m_shown = false;
    std::optional<double> m_tickLateness;
    QMetaObject::Connection m_screenConnection;
};

} // namespace velotrine
