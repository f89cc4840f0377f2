#include "App/VelotrineAppDelegate.h"

#include "App/AppLogging.h"
#include "App/AppState.h"
#include "App/QuitSavingWindow.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/RecordPanelController.h"
#include "App/Services/TransientOverlayCenter.h"
#include "App/WorkspaceFrameRules.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace velotrine {

namespace {

VelotrineAppDelegate* g_shared = nullptr;

constexpr const char* kWorkspaceName = "velotrine-workspace";

// The window's frame as far as it is known: before the window manager has framed the window,
// its client alone.
QRectF knownFrame(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const bool framed = frame.width() >= window->width() && frame.height() >= window->height();
    return framed ? QRectF(frame) : QRectF(window->geometry());
}

// Moves and resizes the frame (decorations included) to `frame`, within the usable area.
void setFrame(QWidget* window, const QRectF& frame, const QRectF& usableArea)
{
    const QSizeF decoration = WorkspaceFrameRules::decorationSize(window->frameGeometry().size(), window->size());
    window->resize(WorkspaceFrameRules::clientSizeForFrame(frame.size(), decoration, usableArea).toSize());
    // The content's minimum may keep the window larger than asked: it stays on the screen.
    const QRectF resized(frame.topLeft(), QSizeF(window->size()) + decoration);
    window->move(WorkspaceFrameRules::keptInside(resized, usableArea).topLeft().toPoint());
}

} // namespace

VelotrineAppDelegate::VelotrineAppDelegate(AppState& state, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_hooks(std::move(hooks))
{
    if (!m_hooks.quit)
        m_hooks.quit = [] { QCoreApplication::quit(); };
    g_shared = this;
}

VelotrineAppDelegate::~VelotrineAppDelegate()
{
    if (g_shared == this)
        g_shared = nullptr;
}

VelotrineAppDelegate* VelotrineAppDelegate::shared() { return g_shared; }

bool VelotrineAppDelegate::isWorkspaceWindow(const QWidget* window)
{
    return window && window->isWindow() && window->objectName() == QLatin1String(kWorkspaceName)
        && window->windowType() != Qt::Tool;
}

QList<QWidget*> VelotrineAppDelegate::workspaceWindows()
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (isWorkspaceWindow(window))
            windows.append(window);
    return windows;
}

QRectF VelotrineAppDelegate::usableArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? QRectF(screen->availableGeometry()) : WorkspaceFrameRules::fallbackUsableArea();
}

void VelotrineAppDelegate::ensureComfortableWorkspaceFrame(QWidget* window)
{
    if (!isWorkspaceWindow(window))
        return;
    const QRectF frame = knownFrame(window);
    const QRectF area = usableArea(window);
    if (WorkspaceFrameRules::isTooSmall(frame.size()))
        setFrame(window, WorkspaceFrameRules::comfortableFrame(frame, area), area);
    else if (!area.contains(frame))
        setFrame(window, WorkspaceFrameRules::fittedInside(frame, area), area);
}

void VelotrineAppDelegate::ensureComfortableWorkspaceFrames()
{
    for (QWidget* window : workspaceWindows())
        ensureComfortableWorkspaceFrame(window);
}

void VelotrineAppDelegate::applyWorkspaceFrame(AppRoute route)
{
    if (m_lastAppliedRoute == route)
        return;
    m_lastAppliedRoute = route;
    for (QWidget* window : workspaceWindows()) {
        const QRectF area = usableArea(window);
        setFrame(window, WorkspaceFrameRules::routeFrame(route, area), area);
    }
}

void VelotrineAppDelegate::quitFromCloseButton()
{
    if (!m_isQuitting)
        runQuitSequence();
}

void VelotrineAppDelegate::quitAfterLastMainWindow(const QWidget* closing)
{
    if (m_isQuitting)
        return;
    for (const QWidget* window : workspaceWindows()) {
        if (window != closing && (window->isVisible() || window->isMinimized()))
            return;
    }
    runQuitSequence();
}

void VelotrineAppDelegate::runQuitSequence()
{
    m_isQuitting = true;
    if (m_hooks.pausePlayback)
        m_hooks.pausePlayback();
    // The last edit may be younger than the autosave's delay: write it now and wait for the
    // write, however long a slow disk takes, with the event loop running. A quit never
    // leaves a save behind unless the user says so.
    m_state.stopAutosave();
    struct SaveOutcome {
        bool finished = false;
        bool written = false;
        bool abandoned = false;
    };
    auto outcome = std::make_shared<SaveOutcome>();
    QEventLoop waiting;
    QPointer<QEventLoop> loop(&waiting);
    [](QPointer<AppState> state, std::shared_ptr<SaveOutcome> outcome, QPointer<QEventLoop> loop) -> QCoro::Task<> {
        const bool written = state ? co_await state->trySaveCurrent() : true;
        outcome->written = written;
        outcome->finished = true;
        if (loop)
            loop->quit();
    }(&m_state, outcome, loop);
    if (!outcome->finished) {
        std::unique_ptr<QuitSavingWindow> notice;
        QTimer showNotice;
        showNotice.setSingleShot(true);
        connect(&showNotice, &QTimer::timeout, &waiting, [&] {
            const std::optional<VelotrineProject>& project = m_state.currentProject();
            notice = std::make_unique<QuitSavingWindow>(project ? project->metadata.title : QString());
            connect(notice.get(), &QuitSavingWindow::quitWithoutSavingChosen, &waiting, [&] {
                outcome->abandoned = true;
                waiting.quit();
            });
            notice->show();
        });
        showNotice.start(std::max(0, m_hooks.savingNoticeDelayMs));
        waiting.exec();
    }
    if (outcome->abandoned && !outcome->finished) {
        qCWarning(lcAppState).noquote() << "[Velotrine] Quitting without waiting for the save";
    } else if (!outcome->written) {
        // Quitting now would lose every edit since the last save that wrote.
        const QString package = m_state.saveFailurePackage().value_or(m_state.currentPackageURL().value_or(QString()));
        if (!m_hooks.confirmQuitWithoutSaving || !m_hooks.confirmQuitWithoutSaving(package)) {
            m_isQuitting = false;
            return;
        }
        qCWarning(lcAppState).noquote() << "[Velotrine] Quitting without saving to" << package;
    }
    dismissAccessoryWindows();
    m_hooks.quit();
}

void VelotrineAppDelegate::dismissAccessoryWindows()
{
    if (m_hooks.hideTooltipPanel)
        m_hooks.hideTooltipPanel();
    const AppState::Services& services = m_state.services();
    if (services.overlays)
        services.overlays->dismissAll();
    if (services.recordPanel) {
        if (QWidget* panel = services.recordPanel->panel()) {
            services.recordPanel->saveOrigin(panel->frameGeometry().topLeft());
            services.recordPanel->setWantsVisible(false);
            panel->hide();
        } else {
            services.recordPanel->setWantsVisible(false);
        }
    }
    if (services.hideWebcamPreview)
        services.hideWebcamPreview();
    if (services.setupPanel)
        services.setupPanel->orderOut();
    if (m_hooks.teardownFullscreenPreview)
        m_hooks.teardownFullscreenPreview();
}

} // namespace velotrine

#include "moc_VelotrineAppDelegate.cpp"
