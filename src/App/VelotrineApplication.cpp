#include "App/VelotrineApplication.h"

#include "AI/Providers/ElevenLabsClient.h"
#include "AI/Providers/ElevenLabsRequests.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppRecordingHandOff.h"
#include "App/AppState.h"
#include "App/ApplicationQuitHooks.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesktopInstance.h"
#include "App/EditorCommandHub.h"
#include "App/LaunchRequest.h"
#include "App/OutsidePackageOpener.h"
#include "App/ProductIdentity.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/WidgetDesktopActions.h"
#include "App/UpdatePrompt.h"
#include "App/VelotrineAppDelegate.h"
#include "App/WorkspacePages.h"
#include "App/WorkspaceWindow.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Library/AssetLibraryView.h"
#include "Features/Settings/SettingsWindow.h"
#include "Platform/Desktop/DesktopActions.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace velotrine {

namespace {

// --version and --help answer without a display; a wrong option says so. None when the
// application is to run.
std::optional<int> answerWithoutRunning(const LaunchRequest& request)
{
    switch (request.action) {
    case LaunchRequest::Action::run:
        return std::nullopt;
    case LaunchRequest::Action::printVersion:
        std::fputs(qPrintable(LaunchRequest::versionText() + u'\n'), stdout);
        return 0;
    case LaunchRequest::Action::printHelp:
        std::fputs(qPrintable(LaunchRequest::helpText()), stdout);
        return 0;
    case LaunchRequest::Action::usageError:
        std::fputs(
            qPrintable(QStringLiteral("velotrine: %1\n%2").arg(request.usageError, LaunchRequest::helpText())), stderr);
        return 2;
    }
    return std::nullopt;
}

} // namespace

int runVelotrineApplication(int argc, char** argv)
{
    if (const std::optional<int> answered = answerWithoutRunning(LaunchRequest::parseEarly(argc, argv)))
        return *answered;
    QApplication app(argc, argv);
    ProductIdentity::apply();
    const LaunchRequest launch = LaunchRequest::parse(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (const std::optional<int> answered = answerWithoutRunning(launch))
        return *answered;
    // A copy already running takes the request, so two never write the same package.
    DesktopInstance instance(QDBusConnection::sessionBus());
    if (instance.claim() == DesktopInstance::Role::secondary) {
        switch (instance.handOff(launch)) {
        case DesktopInstance::HandOff::taken:
            return 0;
        case DesktopInstance::HandOff::otherUser:
            std::fputs("velotrine: The Zephyrcut running on this desktop belongs to another user, so nothing was "
                       "handed to it. Quit that copy, or start Zephyrcut in your own desktop session.\n",
                stderr);
            return 1;
        case DesktopInstance::HandOff::unanswered:
            break;
        }
        std::fputs("velotrine: Zephyrcut is already running but did not answer.\n", stderr);
        return 1;
    }
    // The slim scroll bars are a style over Fusion; the palette follows the appearance
    // preference once the editor settings load with the application state.
    ThinScrollbars::install();
    DesktopActions::install(std::make_unique<WidgetDesktopActions>(DesktopActions::makeSystem()));

    AppState state(AppState::Services::platform());
    // The key the panels and sheets send comes from the speech settings while they live, and
    // their requests go to the service through the one client.
    ElevenLabsKeySource::install(state.elevenLabsSettings().keySource());
    ElevenLabsAudioGeneration::install(std::make_unique<ElevenLabsClient>(ElevenLabsRequests::serviceBaseURL()));
    const struct ServicesReset {
        ~ServicesReset()
        {
            ElevenLabsAudioGeneration::install(nullptr);
            ElevenLabsKeySource::install(nullptr);
        }
    } servicesReset;
    VelotrineAppDelegate delegate(state, ApplicationQuitHooks::make(EditorCommandHub::shared()));
    WorkspaceMenuBar::Services menus;
    menus.showSetupPanel = [&state](AppearanceMode mode) {
        if (state.services().setupPanel)
            state.services().setupPanel->show(mode);
    };
    menus.openGuide = [] { QDesktopServices::openUrl(QUrl(QStringLiteral(VELOTRINE_SITE_URL "/guide"))); };
    menus.about = [] { ProductIdentity::makeAboutBox(QApplication::activeWindow())->open(); };
    menus.quit = [&delegate] { delegate.quitFromCloseButton(); };
    UpdateChecker updates(QCoreApplication::applicationVersion(), QUrl(QStringLiteral(VELOTRINE_UPDATE_FEED_URL)));
    menus.checkForUpdates = [&updates] { UpdatePrompt::checkForUpdates(updates, QApplication::activeWindow()); };
    SettingsWindow settings(state, { menus.checkForUpdates });
    menus.openSettings = [&settings] { settings.bringForward(); };
    AssetLibraryView::setOpenSettingsAction(menus.openSettings);
    WorkspaceWindow window(state, workspacePages(menus.openSettings), menus);
    window.bringForward();
    QObject::connect(&instance, &DesktopInstance::activationRequested, &window, &WorkspaceWindow::bringForward);
    QObject::connect(&instance, &DesktopInstance::openRequested, &state,
        [&state](const QStringList& paths) { OutsidePackageOpener::open(state, paths); });
    QObject::connect(
        &instance, &DesktopInstance::recordRequested, &state, [&state] { state.recording().presentRecordingBar(); });
    if (!launch.packageURLs.isEmpty())
        OutsidePackageOpener::open(state, launch.packageURLs);
    if (launch.showRecordBar)
        QTimer::singleShot(0, &state, [&state] { state.recording().presentRecordingBar(); });
    // The window manager may have placed the window smaller than asked.
    QTimer::singleShot(0, &delegate, [&delegate] { delegate.ensureComfortableWorkspaceFrames(); });
    // Going to the background saves through the editor, which alone changes the project.
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &state, [&delegate](Qt::ApplicationState now) {
        if (now == Qt::ApplicationActive)
            delegate.ensureComfortableWorkspaceFrames();
    });
    QTimer::singleShot(3000, &window,
        [&updates, &window] { UpdatePrompt::checkQuietlyAtLaunch(updates, UserDefaults::standard(), &window); });
    // However the event loop ends, nothing plays on while the last save is written.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &state, [&state] {
        ApplicationQuitHooks::pauseEveryEditor(EditorCommandHub::shared());
        state.saveCurrent();
    });
    return app.exec();
}

} // namespace velotrine
