#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QCursor>
#include <QWidget>

namespace velotrine {

bool DefaultEditorPlaybackHooks::isTyping() const { return EditorTypingSession::shared().isTyping(); }

void DefaultEditorPlaybackHooks::reanchorPlayheadClock(double seconds) { m_clock.park(seconds); }

bool DefaultEditorPlaybackHooks::isPointerOverCanvas() const
{
    // The canvas that takes keyboard zoom, shown in a window, with the pointer inside it.
    const QWidget* canvas = PreviewCanvasHotkeys::active();
    if (!canvas || !canvas->window() || !canvas->isVisible())
        return false;
    return canvas->rect().contains(canvas->mapFromGlobal(QCursor::pos()));
}

void DefaultEditorPlaybackHooks::activateWindow(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace velotrine
