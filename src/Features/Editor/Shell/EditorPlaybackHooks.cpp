#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QCursor>
#include <QWidget>

namespace velotrine {

bool DefaultEditorPlaybackHooks::isTyping() const { return EditorTypingSession::shared().isTyping(); }

void DefaultEditorPlaybackHooks::reanchorPlayheadClock(double seconds) { m_clock.park(seconds); }

bool DefaultEditorPlaybackHooks::isPointerOverCanvas() const { return PreviewCanvasHotkeys::pointerIsOver(); }

void DefaultEditorPlaybackHooks::activateWindow(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace velotrine
