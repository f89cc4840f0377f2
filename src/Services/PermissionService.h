#pragma once

#include "Core/Utilities/SystemError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace velotrine {

class PermissionSystem;
class UserDefaults;

// The one place that checks, requests and explains the privacy permissions: Screen
// Recording, Microphone, Camera and Accessibility (typed keys). Screen Recording is asked
// for at most once ever (remembered in the preferences), the accessibility prompt at most
// once per launch. Main thread only. The waits between screen probes go through the
// injected sleep; the standard one keeps the event loop running while it waits.
class PermissionService {
public:
    struct Snapshot {
        bool screenRecording = false;
        bool microphone = false;
        bool camera = false;
        bool accessibility = false;
        bool screenRecordingToggleOnButBroken = false;
        bool accessibilityNeedsRelaunch = false;
        bool microphoneNeedsRepair = false;
        bool cameraNeedsRepair = false;
        bool cameraMissing = false; // no camera was found at all
        bool microphoneMissing = false; // no microphone was found at all
        bool operator==(const Snapshot&) const = default;
    };

    enum class SettingsPane { screenRecording, microphone, camera, accessibility };
    // A settings application and its arguments, started without a shell.
    struct SettingsCommand {
        QString program;
        QStringList arguments;
        bool operator==(const SettingsCommand&) const = default;
    };

    using Sleep = std::function<void(std::chrono::milliseconds)>;

    static constexpr const char* requestedScreenCaptureKey = "velotrine.requestedScreenCaptureAccess";

    // The program's service: the Linux system, the standard preferences, an event-loop sleep.
    static PermissionService& shared();

    // `desktop` is the XDG_CURRENT_DESKTOP list that picks the settings application.
    PermissionService(PermissionSystem& system, UserDefaults& defaults, Sleep sleep, QString desktop);

    // The error of the last of four listing attempts, or none when one succeeded.
    std::optional<SystemError> screenCaptureProbeError();
    // The probe, optionally retried four more times after 250, 500, 900 and 1500 ms.
    bool hasWorkingScreenCapture(bool retryAfterGrant);
    // Every state at once; requests and opens nothing.
    Snapshot snapshot();
    // Returns when screen capture works; otherwise asks once ever, opens the settings and
    // throws VelotrineError (recordingFailed when it is switched on but broken,
    // permissionDenied(screenRecording) otherwise).
    void ensureScreenRecording();
    bool ensureMicrophoneOptional();
    // Throws VelotrineError::permissionDenied(camera) after opening the settings.
    void ensureCamera();
    bool ensureCameraOptional();
    bool ensureTypingCapturePermissions(bool prompt);
    bool ensureAccessibilityForTyping(bool prompt);

    void openScreenRecordingSettings() { openSettings(SettingsPane::screenRecording); }
    void openMicrophoneSettings() { openSettings(SettingsPane::microphone); }
    void openCameraSettings() { openSettings(SettingsPane::camera); }
    void openAccessibilitySettings();

    QString brokenScreenCaptureMessage();

    // The first and second settings command of a pane on a desktop; empty where no
    // settings application is known.
    static QList<SettingsCommand> settingsCommands(SettingsPane pane, const QString& desktop);

    bool didRequestScreenCaptureThisLaunch() const { return m_didRequestScreenCaptureThisLaunch; }
    bool didPromptAccessibilityThisLaunch() const { return m_didPromptAccessibilityThisLaunch; }
    bool didOpenAccessibilitySettingsThisLaunch() const { return m_didOpenAccessibilitySettingsThisLaunch; }

private:
    bool openSettings(SettingsPane pane);

    PermissionSystem& m_system;
    UserDefaults& m_defaults;
    Sleep m_sleep;
    QString m_desktop;
    bool m_didRequestScreenCaptureThisLaunch = false;
    bool m_didPromptAccessibilityThisLaunch = false;
    bool m_didOpenAccessibilitySettingsThisLaunch = false;
};

} // namespace velotrine
