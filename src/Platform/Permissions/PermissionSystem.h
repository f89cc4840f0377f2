#pragma once

#include <QString>

namespace velotrine {

// How far the system lets the program use a capture device. The numbers are the ones the
// permission log prints.
enum class CaptureAuthorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };
enum class CaptureMedia { audio, video };

struct ShareableContent {
    int displays = 0;
    int windows = 0;
};

// The system's answers about privacy permissions, one call each; nothing is cached. The
// permission service asks through this interface so tests can answer with a fake. Calls
// may block briefly (a round trip to the display or sound server); main thread.
class PermissionSystem {
public:
    virtual ~PermissionSystem() = default;

    // Lists the displays and windows that could be captured; throws SystemError when the
    // screen cannot be captured.
    virtual ShareableContent shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly) = 0;
    // Whether screen capture is switched on for the program, without asking the user.
    virtual bool preflightScreenCapture() = 0;
    // Asks the system for screen capture access; gives its answer.
    virtual bool requestScreenCaptureAccess() = 0;
    // Whether the program may watch keyboard and pointer input.
    virtual bool isTrustedForAccessibility() = 0;
    // The same question, letting the system prompt the user; gives the trust.
    virtual bool promptForAccessibilityTrust() = 0;
    virtual CaptureAuthorization authorizationStatus(CaptureMedia media) = 0;
    // Asks for capture access; gives whether it was granted.
    virtual bool requestAccess(CaptureMedia media) = 0;
    // A separate application-wide record permission, where the system has one.
    virtual bool recordPermissionGranted() = 0;
    virtual bool requestRecordPermission() = 0;
    // Path of the running program (a development build is told apart by it).
    virtual QString applicationPath() = 0;
};

} // namespace velotrine
