#pragma once

#include "Platform/Permissions/PermissionSystem.h"

#include <QList>

namespace velotrine {

// Linux has no per-application privacy grants, so the real states are read from the
// devices themselves:
//   screen recording  an X11 display answers a 1x1 grab of its root window (a Wayland-only
//                     session has no X11 display and is denied);
//   accessibility     the display has XInput2 2.2 or later (raw input events);
//   microphone        a PulseAudio server answers and has a source that is not a monitor
//                     (a server refusing the user is denied; no such source, or no server,
//                     is restricted);
//   camera            a /dev/video* node with video capture opens (EACCES is denied; no
//                     such node is restricted).
// Requests cannot change any of these: they read the state again.
class LinuxPermissionSystem final : public PermissionSystem {
public:
    ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) override;
    bool preflightScreenCapture() override;
    bool requestScreenCaptureAccess() override;
    bool isTrustedForAccessibility() override;
    bool promptForAccessibilityTrust() override;
    CaptureAuthorization authorizationStatus(CaptureMedia media) override;
    bool requestAccess(CaptureMedia media) override;
    bool recordPermissionGranted() override;
    bool requestRecordPermission() override;
    QString applicationPath() override;

    // What probing one /dev/video* node found.
    struct CameraNode {
        int openError = 0; // errno of open(), 0 when it opened
        bool isCapture = false; // it has a video capture capability
    };
    static CaptureAuthorization cameraAuthorization(const QList<CameraNode>& nodes);
    static QList<CameraNode> probeCameraNodes();

    // What asking the sound server found.
    struct SoundServerProbe {
        int error = 0; // the PulseAudio error when it did not answer, 0 when it did
        int inputs = 0; // its sources that are not monitors of a sink
    };
    static CaptureAuthorization microphoneAuthorization(const SoundServerProbe& probe);

    // Whether a PulseAudio server answers within the timeout, and how many of its sources
    // are not monitors of a sink; throws SystemError (PulseAudio) when it does not answer.
    static int pulseInputSourceCount(int timeoutMs = 2000);
};

} // namespace velotrine
