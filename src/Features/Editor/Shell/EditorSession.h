#pragma once

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/CanvasEditorBridge.h"

namespace velotrine {

// What the parts of one editor window share beyond its state: the playhead clock and the
// playback hub over it, the typing gate and the canvas bridge. The window's controller owns
// one and hands it to its actions, its timeline panel, its preview column and its sheets, so a
// second editor window drives its own preview and canvas and never replaces this one's play
// and pause, and every canvas of one window (the stage, a full-screen preview) reads the one
// clock and the one bridge. Made and used on the main thread; it outlives everything it is
// handed to.
class EditorSession {
public:
    EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    PlayheadClock& clock() { return m_clock; }
    PlaybackEngine& engine() { return m_engine; }
    EditorTypingSession& typing() { return m_typing; }
    CanvasEditorBridge& canvasBridge() { return m_bridge; }

private:
    PlayheadClock m_clock;
    PlaybackEngine m_engine; // over m_clock
    EditorTypingSession m_typing;
    CanvasEditorBridge m_bridge; // over m_typing
};

} // namespace velotrine
