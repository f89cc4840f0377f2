#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QCursor>
#include <QWidget>

namespace velotrine {

bool DefaultEditorPlaybackHooks::isTyping() const { return m_session.typing().isTyping(); }

void DefaultEditorPlaybackHooks::reanchorPlayheadClock(double seconds) { m_session.clock().park(seconds); }

bool DefaultEditorPlaybackHooks::isPointerOverCanvas() const
{
    const QWidget* canvas = m_session.canvasBridge().catcher();
    return canvas && canvas->window() && canvas->rect().contains(canvas->mapFromGlobal(QCursor::pos()));
}

void DefaultEditorPlaybackHooks::zoomCanvasFromKeyboard(double factor)
{
    if (auto* stage = qobject_cast<PreviewPlayer*>(m_session.canvasBridge().catcher()))
        stage->zoomFromKeyboard(factor);
}

bool DefaultEditorPlaybackHooks::isFullscreenPreviewTearingDown() const
{
    return FullscreenPreviewController::shared().isTearingDown();
}

void DefaultEditorPlaybackHooks::teardownFullscreenPreview() { FullscreenPreviewController::shared().teardown(); }

void DefaultEditorPlaybackHooks::presentFullscreenPreview(FullscreenPreviewRequest request)
{
    FullscreenPreviewController::shared().present(std::move(request));
}

void DefaultEditorPlaybackHooks::activateWindow(QWidget* window)
{
    if (!window)
        return;
    window->raise();
    window->activateWindow();
}

} // namespace velotrine
