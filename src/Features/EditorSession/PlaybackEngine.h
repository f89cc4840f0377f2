#pragma once

#include <functional>

namespace velotrine {

class PlayheadClock;

// A hub of optional actions, so any part of the editor can start, stop or redraw the preview
// without holding a reference to it. The preview's frame clock installs playNow, pauseNow and
// scrubPreview (PlaybackFrameClock.h); the playhead line installs freezePlayhead and
// renderPlayhead and clears them when it leaves its window. An installer replaces what was
// there: the last one wins. An empty function is an action not installed.
//
// Threads: main thread only.
class PlaybackEngine {
public:
    using Action = std::function<void()>;

    explicit PlaybackEngine(PlayheadClock& clock);
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    Action playNow;
    Action pauseNow;
    Action freezePlayhead;
    Action renderPlayhead;
    Action scrubPreview;
    // Host time of the last play/pause toggle the editor accepted.
    double lastToggleHost = 0;

    // Stops the clock at its predicted time when it plays, then freezes the playhead line and
    // pauses the preview, each when installed.
    void pause();

    PlayheadClock& clock() const { return m_clock; }

private:
    PlayheadClock& m_clock;
};

} // namespace velotrine
