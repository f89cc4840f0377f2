#include "Services/PermissionService.h"

#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Permissions/LinuxPermissionSystem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

#include <thread>

namespace velotrine {

namespace {

Q_LOGGING_CATEGORY(lcPermissions, "com.quillhaven.Velotrine.Permissions")

const char* boolText(bool value) { return value ? "true" : "false"; }

void eventLoopSleep(std::chrono::milliseconds duration)
{
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(duration);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

const char* authorizationText(CaptureAuthorization status)
{
    static const char* const numbers[] = { "0", "1", "2", "3" };
    return numbers[int(status)];
}

} // namespace

PermissionService& PermissionService::shared()
{
    static LinuxPermissionSystem system;
    static PermissionService service(
        system, UserDefaults::standard(), eventLoopSleep, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return service;
}

PermissionService::PermissionService(PermissionSystem& system, UserDefaults& defaults, Sleep sleep, QString desktop)
    : m_system(system)
    , m_defaults(defaults)
    , m_sleep(std::move(sleep))
    , m_desktop(std::move(desktop))
{
}

std::optional<SystemError> PermissionService::screenCaptureProbeError()
{
    struct Attempt {
        bool excludeDesktop;
        bool onScreenOnly;
    };
    static constexpr Attempt attempts[] = { { false, true }, { true, true }, { false, false }, { true, false } };
    std::optional<SystemError> last;
    for (const Attempt& attempt : attempts) {
        try {
            const ShareableContent content = m_system.shareableContent(attempt.excludeDesktop, attempt.onScreenOnly);
            qCInfo(lcPermissions, "Screen probe OK — %ld displays, %ld windows (excludeDesktop=%s, onScreenOnly=%s)",
                long(content.displays), long(content.windows), boolText(attempt.excludeDesktop),
                boolText(attempt.onScreenOnly));
            return std::nullopt;
        } catch (const SystemError& error) {
            last = error;
        } catch (const std::exception& error) {
            last = SystemError(QString::fromLatin1(SystemError::generalDomain), 1, QString::fromUtf8(error.what()));
        }
    }
    qCCritical(lcPermissions, "Screen probe failed: %s", qUtf8Printable(last->description()));
    return last;
}

bool PermissionService::hasWorkingScreenCapture(bool retryAfterGrant)
{
    if (!screenCaptureProbeError())
        return true;
    if (!retryAfterGrant)
        return false;
    for (const int waitMs : { 250, 500, 900, 1500 }) {
        m_sleep(std::chrono::milliseconds(waitMs));
        if (!screenCaptureProbeError())
            return true;
    }
    return false;
}

PermissionService::Snapshot PermissionService::snapshot()
{
    const bool preflight = m_system.preflightScreenCapture();
    const bool probeWorks = !screenCaptureProbeError();
    const bool trusted = m_system.isTrustedForAccessibility();
    const CaptureAuthorization audio = m_system.authorizationStatus(CaptureMedia::audio);
    const CaptureAuthorization video = m_system.authorizationStatus(CaptureMedia::video);
    const bool microphone = audio == CaptureAuthorization::authorized || m_system.recordPermissionGranted();

    Snapshot snapshot;
    snapshot.screenRecording = probeWorks;
    snapshot.microphone = microphone;
    snapshot.camera = video == CaptureAuthorization::authorized;
    snapshot.accessibility = trusted;
    snapshot.screenRecordingToggleOnButBroken = preflight && !probeWorks;
    snapshot.accessibilityNeedsRelaunch = !trusted;
    snapshot.microphoneNeedsRepair = !microphone && audio == CaptureAuthorization::denied;
    snapshot.cameraNeedsRepair = !snapshot.camera && video == CaptureAuthorization::denied;
    snapshot.cameraMissing = video == CaptureAuthorization::restricted;
    snapshot.microphoneMissing = !microphone && audio == CaptureAuthorization::restricted;
    return snapshot;
}

void PermissionService::ensureScreenRecording()
{
    if (hasWorkingScreenCapture(true))
        return;
    const bool preflight = m_system.preflightScreenCapture();
    const bool requestedAlready
        = m_didRequestScreenCaptureThisLaunch || m_defaults.boolValue(QString::fromLatin1(requestedScreenCaptureKey));
    qCInfo(lcPermissions, "Screen capture preflight=%s requestedAlready=%s", boolText(preflight),
        boolText(requestedAlready));

    if (preflight) {
        openScreenRecordingSettings();
        throw VelotrineError::recordingFailed(brokenScreenCaptureMessage());
    }
    if (!requestedAlready) {
        m_didRequestScreenCaptureThisLaunch = true;
        m_defaults.setValue(QString::fromLatin1(requestedScreenCaptureKey), true);
        const bool answer = m_system.requestScreenCaptureAccess();
        qCInfo(lcPermissions, "Screen capture access request → %s", boolText(answer));
        for (long pass = 1; pass <= 8; ++pass) {
            m_sleep(std::chrono::milliseconds(350));
            if (hasWorkingScreenCapture(true))
                return;
            qCInfo(lcPermissions, "Screen probe retry %ld failed", pass);
        }
    }
    openScreenRecordingSettings();
    throw VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording);
}

bool PermissionService::ensureMicrophoneOptional()
{
    const auto granted = [&] {
        return m_system.authorizationStatus(CaptureMedia::audio) == CaptureAuthorization::authorized
            || m_system.recordPermissionGranted();
    };
    if (granted())
        return true;
    const CaptureAuthorization status = m_system.authorizationStatus(CaptureMedia::audio);
    if (status == CaptureAuthorization::notDetermined) {
        DesktopActions::instance().activateApplication();
        const bool capture = m_system.requestAccess(CaptureMedia::audio);
        const bool audioApp = m_system.requestRecordPermission();
        qCInfo(lcPermissions, "Microphone requestAccess capture=%s audioApp=%s", boolText(capture), boolText(audioApp));
        return capture || audioApp || granted();
    }
    if (status == CaptureAuthorization::authorized)
        return true;
    openMicrophoneSettings();
    return false;
}

void PermissionService::ensureCamera()
{
    const CaptureAuthorization status = m_system.authorizationStatus(CaptureMedia::video);
    qCInfo(lcPermissions, "Camera authorization=%s", authorizationText(status));
    if (status == CaptureAuthorization::authorized)
        return;
    if (status == CaptureAuthorization::notDetermined) {
        DesktopActions::instance().activateApplication();
        const bool answer = m_system.requestAccess(CaptureMedia::video);
        qCInfo(lcPermissions, "Camera requestAccess → %s", boolText(answer));
        if (answer)
            return;
    }
    openCameraSettings();
    throw VelotrineError::permissionDenied(VelotrineError::PermissionKind::camera);
}

bool PermissionService::ensureCameraOptional()
{
    try {
        ensureCamera();
        return true;
    } catch (const VelotrineError& error) {
        qCCritical(lcPermissions, "Camera permission failed: %s", qUtf8Printable(error.errorDescription()));
        return false;
    }
}

bool PermissionService::ensureTypingCapturePermissions(bool prompt)
{
    const bool trusted = m_system.isTrustedForAccessibility();
    if (trusted || !prompt)
        return trusted;
    if (!m_didPromptAccessibilityThisLaunch) {
        m_didPromptAccessibilityThisLaunch = true;
        openAccessibilitySettings();
    }
    const bool now = m_system.isTrustedForAccessibility();
    qCInfo(lcPermissions, "Typing capture accessibility=%s", boolText(now));
    return now;
}

bool PermissionService::ensureAccessibilityForTyping(bool prompt)
{
    const bool trusted = m_system.isTrustedForAccessibility();
    if (trusted || !prompt)
        return trusted;
    if (!m_didPromptAccessibilityThisLaunch) {
        m_didPromptAccessibilityThisLaunch = true;
        m_system.promptForAccessibilityTrust();
    }
    if (!m_system.isTrustedForAccessibility() && !m_didOpenAccessibilitySettingsThisLaunch)
        openAccessibilitySettings();
    const bool now = m_system.isTrustedForAccessibility();
    qCInfo(lcPermissions, "Accessibility trusted=%s", boolText(now));
    return now;
}

void PermissionService::openAccessibilitySettings()
{
    if (openSettings(SettingsPane::accessibility))
        m_didOpenAccessibilitySettingsThisLaunch = true;
}

bool PermissionService::openSettings(SettingsPane pane)
{
    for (const SettingsCommand& command : settingsCommands(pane, m_desktop)) {
        if (DesktopActions::instance().launch(command.program, command.arguments))
            return true;
    }
    return false;
}

QList<PermissionService::SettingsCommand> PermissionService::settingsCommands(SettingsPane pane, const QString& desktop)
{
    const QStringList desktops = desktop.split(u':', Qt::SkipEmptyParts);
    const auto is = [&](const char* name) { return desktops.contains(QLatin1String(name), Qt::CaseInsensitive); };
    if (is("GNOME") || is("Unity") || is("Budgie")) {
        const QString program = QStringLiteral("gnome-control-center");
        switch (pane) {
        case SettingsPane::screenRecording:
            return { { program, { QStringLiteral("sharing") } }, { program, {} } };
        case SettingsPane::microphone:
            return { { program, { QStringLiteral("microphone") } }, { program, { QStringLiteral("sound") } } };
        case SettingsPane::camera:
            return { { program, { QStringLiteral("camera") } }, { program, {} } };
        case SettingsPane::accessibility:
            return { { program, { QStringLiteral("universal-access") } }, { program, {} } };
        }
    }
    if (is("KDE")) {
        const QString program = QStringLiteral("systemsettings");
        switch (pane) {
        case SettingsPane::microphone:
            return { { program, { QStringLiteral("kcm_pulseaudio") } }, { program, {} } };
        case SettingsPane::accessibility:
            return { { program, { QStringLiteral("kcm_access") } }, { program, {} } };
        case SettingsPane::screenRecording:
        case SettingsPane::camera:
            return { { program, {} } };
        }
    }
    return {};
}

QString PermissionService::brokenScreenCaptureMessage()
{
    QString message = QStringLiteral(
        "Screen Recording looks enabled, but this build can’t capture yet. On X11 the display answers but does "
        "not share its picture: make sure Zephyrcut’s X11 connection is trusted. On Wayland, restart the "
        "desktop’s screen-sharing portal (xdg-desktop-portal), or log out and back in.");
    if (m_system.applicationPath().contains(QStringLiteral("/build/")))
        message += QStringLiteral(" You’re running a development build from its build folder — give that Zephyrcut "
                                  "build the same access (or run the installed copy instead).");
    else
        message += QStringLiteral(" Quit Zephyrcut with Ctrl+Q and open it again from your applications menu.");
    return message;
}

} // namespace velotrine
