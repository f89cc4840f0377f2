#include "tools/SettingsShotsCommand.h"

#include "App/AppState.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Settings/SettingsWindow.h"
#include "Features/Setup/PermissionSetupModel.h"
#include "Features/Setup/PermissionSetupView.h"
#include "Platform/Permissions/PermissionSystem.h"
#include "Services/DropAssetLibrary.h"
#include "Services/PermissionService.h"
#include "Services/ProjectsLocationStore.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace velotrine::tool {

namespace {

// A system in one of the states the panel is shot in.
class StagedPermissionSystem final : public PermissionSystem {
public:
    bool captures = false;
    bool switchedOn = false;
    bool trusted = false;
    CaptureAuthorization audio = CaptureAuthorization::notDetermined;
    CaptureAuthorization video = CaptureAuthorization::notDetermined;

    ShareableContent shareableContent(bool, bool) override
    {
        if (!captures)
            throw SystemError(QStringLiteral("X11"), 1, QStringLiteral("no display"));
        return { 1, 4 };
    }
    bool preflightScreenCapture() override { return switchedOn || captures; }
    bool requestScreenCaptureAccess() override { return captures; }
    bool isTrustedForAccessibility() override { return trusted; }
    bool promptForAccessibilityTrust() override { return trusted; }
    CaptureAuthorization authorizationStatus(CaptureMedia media) override
    {
        return media == CaptureMedia::audio ? audio : video;
    }
    bool requestAccess(CaptureMedia media) override
    {
        return authorizationStatus(media) == CaptureAuthorization::authorized;
    }
    bool recordPermissionGranted() override { return false; }
    bool requestRecordPermission() override { return false; }
    QString applicationPath() override { return QStringLiteral("/usr/bin/zephyrcut"); }
};

class StillClock final : public PermissionSetupClock {
public:
    void arm(std::chrono::milliseconds, std::function<void()>) override { }
    void cancel() override { }
};

bool shootSetup(const QDir& dir, const QString& palette, QTextStream& out, QTextStream& err)
{
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    for (const char* state : { "nothing", "everything", "repair" }) {
        StagedPermissionSystem system;
        const QString name = QString::fromLatin1(state);
        if (name == QLatin1String("everything")) {
            system.captures = true;
            system.trusted = true;
            system.audio = CaptureAuthorization::authorized;
            system.video = CaptureAuthorization::authorized;
        } else if (name == QLatin1String("repair")) {
            system.switchedOn = true;
            system.audio = CaptureAuthorization::denied;
            system.video = CaptureAuthorization::denied;
        }
        PermissionService service(
            system, defaults, [](std::chrono::milliseconds) {}, QString());
        StillClock clock;
        PermissionSetupModel model({ &service, &clock, {}, {} });
        PermissionSetupView view(model);
        model.start();
        view.show();
        if (!saveWidgetPng(view, dir.filePath(QStringLiteral("setup-%1-%2.png").arg(name, palette)), out, err, 50))
            return false;
    }
    return true;
}

bool shootSettings(AppState& state, ProjectsLocationStore& location, DropAssetLibrary& drops, const QDir& dir,
    const QString& palette, QTextStream& out, QTextStream& err)
{
    SettingsWindow window(state, { [] {}, &location, &drops });
    window.show();
    settleEvents(100);
    QScrollBar* bar = window.scrollArea()->verticalScrollBar();
    int page = 0;
    for (int offset = 0;; offset += bar->pageStep()) {
        bar->setValue(std::min(offset, bar->maximum()));
        const QString path = dir.filePath(QStringLiteral("settings-%1-%2.png").arg(palette).arg(++page));
        if (!saveWidgetPng(window, path, out, err, 50))
            return false;
        if (bar->value() >= bar->maximum())
            break;
    }
    return true;
}

} // namespace

int runSettingsShots(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const PictureFolder folder = openPictureFolder(arguments, "settings-shots", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    const QDir& dir = folder.dir;
    ThinScrollbars::install();
    QTemporaryDir scratch;
    // The default projects and drop-in folders land in the scratch folder.
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("share")).toUtf8());
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    const QString projects = scratch.filePath(QStringLiteral("share/Velotrine/Projects"));
    QDir().mkpath(projects);
    ProjectPackageStore::Services storeServices;
    storeServices.projectsDirectory = [projects] { return projects; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));
    ProjectsLocationStore location(defaults);
    DropAssetLibrary drops;

    for (const auto& [mode, palette] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        const QString name = QString::fromLatin1(palette);
        if (!shootSettings(state, location, drops, dir, name, out, err) || !shootSetup(dir, name, out, err))
            return 1;
    }
    return 0;
}

} // namespace velotrine::tool
