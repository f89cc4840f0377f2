#pragma once

#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"

namespace velotrine {

// What the parts of one editor window share beyond its state: the playhead clock and the
// playback hub over it. The window's controller owns one and hands it to its actions, its
// timeline panel, its preview column and its sheets, so a second editor window drives its own
// preview and never replaces this one's play and pause, and every canvas of one window (the
// stage, a full-screen preview) reads the one clock. Made and used on the main thread; it
// outlives everything it is handed to.
class EditorSession {
public:
    EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    PlayheadClock& clock() { return m_clock; }
    PlaybackEngine& engine() { return m_engine; }

private:
    PlayheadClock m_clock;
    PlaybackEngine m_engine; // over m_clock
};

} // namespace velotrine
