#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include "Features/Editor/EditorTypingSession.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewCanvasHotkeys.h"

#include <QWidget>

namespace velotrine {

bool DefaultEditorPlaybackHooks::isTyping() const { return EditorTypingSession::shared().isTyping(); }

void DefaultEditorPlaybackHooks::reanchorPlayheadClock(double seconds) { PlayheadClock::shared().park(seconds); }

bool DefaultEditorPlaybackHooks::isPointerOverCanvas() const { return PreviewCanvasHotkeys::pointerIsOver(); }

void DefaultEditorPlaybackHooks::activateWindow(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace velotrine
