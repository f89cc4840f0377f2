#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"

#include "Features/Editor/Fullscreen/FullscreenPreviewWindow.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace velotrine {

FullscreenPreviewController& FullscreenPreviewController::shared()
{
    static FullscreenPreviewController* controller = new FullscreenPreviewController; // lives to the end
    return *controller;
}

QRect FullscreenPreviewController::screenFrame(const QWidget* editorWindow)
{
    if (editorWindow)
        if (const QScreen* screen = editorWindow->screen())
            return screen->geometry();
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return primary->geometry();
    return QRect(0, 0, kFallbackWidth, kFallbackHeight);
}

void FullscreenPreviewController::present(FullscreenPreviewRequest request)
{
    teardown();
    m_tearingDown = false;
    m_closeHandler = request.onClose;
    // A preview plays its editor window's session; without one there is nothing to show.
    if (!request.session)
        return;
    if (!request.environment.makePlayer)
        request.environment = EditorPreviewColumn::platformEnvironment();
    // Space goes through the editor's toggle; without one, through the playback hub.
    m_spaceHandler = request.togglePlayback;
    EditorSession* session = request.session;
    const QRect frame = screenFrame(request.editorWindow);
    QPointer<FullscreenPreviewController> self(this);
    auto* window = new FullscreenPreviewWindow(
        request,
        [self] {
            if (self)
                self->togglePlay();
        },
        [self] {
            if (self && !self->m_tearingDown)
                self->teardown();
        });
    m_window = window;
    // The stage reads the session's bridge to its destructor; deferred, it would find it gone.
    connect(session, &EditorSession::ending, window, [this, window] { sessionEnding(window); });
    if (!m_spaceHandler)
        m_spaceHandler = [window = QPointer<FullscreenPreviewWindow>(window), session] {
            if (!window)
                return;
            PlaybackEngine& engine = session->engine();
            if (session->state().isPlaying) {
                engine.pause();
                PreviewSessionEdits::setPlaying(*session, false);
            } else {
                if (engine.playNow)
                    engine.playNow();
                PreviewSessionEdits::setPlaying(*session, true);
            }
        };
    window->setGeometry(frame);
    m_savedPresentation = 0; // nothing to save: the window manager hides the panels
    window->showFullScreen();
    window->raise();
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
    if (!m_filterInstalled && qApp) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
}

void FullscreenPreviewController::togglePlay()
{
    if (m_spaceHandler)
        m_spaceHandler();
}

void FullscreenPreviewController::sessionEnding(FullscreenPreviewWindow* window)
{
    if (m_window == window) {
        m_closeHandler = nullptr;
        teardown();
    }
    delete window;
}

void FullscreenPreviewController::teardown()
{
    if (m_tearingDown)
        return;
    m_tearingDown = true;
    if (m_filterInstalled && qApp) {
        qApp->removeEventFilter(this);
        m_filterInstalled = false;
    }
    m_spaceHandler = nullptr;
    m_savedPresentation = 0;
    if (FullscreenPreviewWindow* window = m_window) {
        m_window = nullptr;
        window->hide();
        // Later: the teardown may run inside one of the window's own handlers.
        window->deleteLater();
    }
    if (std::function<void()> handler = std::exchange(m_closeHandler, nullptr))
        handler();
    m_tearingDown = false;
}

bool FullscreenPreviewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape && key->key() != Qt::Key_Space)
        return false;
    // The keypad flag does not count; any other modifier passes the key on.
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut takes it: it comes back as a key press
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (!m_tearingDown)
            teardown();
    } else if (!key->isAutoRepeat()) {
        togglePlay();
    }
    return true;
}

} // namespace velotrine

#include "moc_FullscreenPreviewController.cpp"
