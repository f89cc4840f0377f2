#include "Features/Editor/Shell/EditorPlaybackHooks.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/PreviewCanvasHotkeys.h"

#include <QCursor>
#include <QWidget>

namespace velotrine {

bool DefaultEditorPlaybackHooks::isTyping() const { return EditorTypingSession::shared().isTyping(); }

void DefaultEditorPlaybackHooks::reanchorPlayheadClock(double seconds) { m_clock.park(seconds); }

bool DefaultEditorPlaybackHooks::isPointerOverCanvas() const { return PreviewCanvasHotkeys::pointerIsOver(); }

void DefaultEditorPlaybackHooks::zoomCanvasFromKeyboard(double factor)
{
    if (auto* stage = qobject_cast<PreviewPlayer*>(PreviewCanvasHotkeys::active()))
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
