#pragma once

#include <QObject>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

class PlaybackEngine;
class PlayheadClock;
class EditorSession;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// Plays, pauses, seeks, loops and stops the preview inside its playback window (the open
// group, the loop region, or the whole timeline), keeping four times together: the player's,
// the shared playhead clock, the state's sampleTime (what the canvas draws) and the playhead
// binding. The frame clock calls tickPlaybackFrame() once per display refresh while playing or
// scrubbing; while the player runs it is the authority and the clock is corrected only when
// they drift 45 ms apart. Seeks are coalesced: while one is in flight a newer target waits
// 40 ms (50 ms when not scrubbing) from the last one issued, or the running seek's completion.
//
// States: paused <-> playing; playing -> stopped at end (next play restarts at the window
// start); seeking while a seek is in flight; guarded after a loop, a restart or a seek (no
// end or start tests until loopGuardUntil).
//
// Threads: main thread only. Seek completions come queued from the player and are ignored
// when the player has been replaced or the transport is gone.
class PreviewTransport final : public QObject {
    Q_OBJECT

public:
    // What the transport asks of the loader.
    struct LoaderHooks {
        std::function<void()> performLoadPlayer;
        std::function<void()> clearPlayerObservers;
        std::function<void()> cancelLoadDebounce;
    };

    PreviewTransport(PreviewPlayerState& state, EditorSession& session, const PreviewPlayerInputs& inputs,
        PlayheadClock& clock, PlaybackEngine& engine, LoaderHooks loader);

    // One display refresh, `lateSeconds` after its due time when the ticker knows.
    void tickPlaybackFrame(std::optional<double> lateSeconds = std::nullopt);
    // Has the running player present the pictures of the tick at host time `now`, paced to the
    // ticks (FramePacer.h).
    void presentPacedFrames(double now, std::optional<double> lateSeconds = std::nullopt);
    void applyPlaybackTick(double time);
    void publishPlayhead(double time);
    double displaySampleTime(double time) const;
    void startOrResumePlayback();
    void pausePlaybackImmediate();
    void playFromPlaybackStart();
    bool needsRestartBeforeAdvancing(double start, double end) const;
    bool isNearTimelineEnd() const;
    bool isAtPlaybackEnd() const;
    void loopOrStopAtEnd(bool seekPlayer);
    void snapPlaybackClock(double time);
    void seekTo(double time);
    void commitSeek(double time);
    void teardownPlayer();
    // Resumes the player at the clock's rate (nothing without a player).
    void resumePlayer();

    // The playback window, its end at least 0.05 s after its start.
    std::pair<double, double> playbackWindow() const;
    // max(start, end) - 0.12 s.
    double nearEndMark() const;

    static constexpr double kDriftThreshold = 0.045;
    static constexpr double kSampleInterval = 1.0 / 30.0;
    static constexpr double kLastDisplayableMargin = 1.0 / 15.0;
    static constexpr double kNearEndMargin = 0.12;

private:
    void writePlayhead(double time);
    double playerTime() const;
    bool hasPlayer() const;

    PreviewPlayerState& m_state;
    EditorSession& m_session;
    const PreviewPlayerInputs& m_inputs;
    PlayheadClock& m_clock;
    PlaybackEngine& m_engine;
    LoaderHooks m_loader;
};

} // namespace velotrine
