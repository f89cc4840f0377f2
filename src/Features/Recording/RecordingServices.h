#pragma once

#include "Platform/Capture/CaptureEngine.h"
#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/DeviceScreenRecorder.h"
#include "Platform/Capture/ShareableContent.h"
#include "Platform/Capture/StopChordGrab.h"
#include "Platform/Capture/SystemCursorControl.h"

#include <QFuture>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class MediaProbe;
struct VelotrineProject;

// Everything the recording controller reaches outside itself, each behind a small interface
// so that the controller runs headless in tests. All calls are made on the main thread and
// report failures by throwing (VelotrineError or SystemError) unless they say otherwise.

// Creates the package of a new recording.
class RecordingPackageStore {
public:
    virtual ~RecordingPackageStore() = default;
    // The projects folder, existing.
    virtual QString projectsDirectory() = 0;
    // Makes the package folder with its six folders and project.json, and gives the path it
    // made. Never removes or overwrites anything that exists.
    virtual QString createPackage(const QString& packageURL, const VelotrineProject& project) = 0;
    // Replaces project.json of an existing package atomically; fails when the package is gone.
    virtual void writeProject(const VelotrineProject& project, const QString& packageURL) = 0;
};

// The privacy checks a start makes (PermissionService on the desktop).
class RecordingPermissions {
public:
    virtual ~RecordingPermissions() = default;
    virtual void ensureScreenRecording() = 0;
    virtual bool ensureMicrophoneOptional() = 0;
    virtual void ensureCamera() = 0;
    virtual bool ensureCameraOptional() = 0;
    virtual bool ensureTypingCapturePermissions(bool prompt) = 0;
};

// The webcam recorder and its floating preview.
class WebcamRecording {
public:
    virtual ~WebcamRecording() = default;
    // Starts writing Media/camera.mov into the package.
    virtual void start(const QString& packageURL) = 0;
    // Ends the camera recording and finishes its file; the movie, or none. Never throws.
    virtual std::optional<QString> finish() = 0;
    // Starts the camera (the default one for none) and shows the floating preview.
    virtual void startPreview(const std::optional<QString>& preferredDeviceUniqueID) = 0;
    // Stops the camera when it only feeds the preview; never throws.
    virtual void stopPreviewOnly() = 0;
    virtual void setPreferredDeviceUniqueID(const std::optional<QString>& uniqueID) = 0;
    // Hides the floating preview window; never throws.
    virtual void hidePreview() = 0;
};

// The movie a device recording left.
using DeviceRecordingMovie = DeviceMovie;

// The screen recorder of a connected phone or tablet.
class DeviceScreenRecording {
public:
    virtual ~DeviceScreenRecording() = default;
    // Starts recording the device (the first one for none) into Media/screen.mov.
    virtual void start(const QString& packageURL, const std::optional<QString>& deviceUniqueID) = 0;
    // Ends the recording; the movie, or none. Never throws.
    virtual std::optional<DeviceRecordingMovie> finish() = 0;
    virtual QString lastDeviceName() const = 0;
};

// The click-to-pick window picker. Its owner may clear the two callbacks; neither is called
// once tearDown() ran.
class WindowPicker {
public:
    virtual ~WindowPicker() = default;
    // Shows the picker and returns; throws when the windows cannot be listed.
    virtual void begin(std::function<void(const ShareableWindow&)> onSelect, std::function<void()> onCancel) = 0;
    virtual void clearCallbacks() = 0;
    virtual void tearDown() = 0;
};

// The region picker. Rectangles are global top-left points.
class RegionPicker {
public:
    virtual ~RegionPicker() = default;
    virtual void begin(std::optional<QSizeF> presetSize, std::optional<std::uint32_t> targetDisplayID,
        bool parkRecordBar, std::function<void(const QRectF&)> onComplete, std::function<void()> onCancel)
        = 0;
    // Closes the overlays without reporting.
    virtual void dismissSilently() = 0;
};

struct RecordingServices {
    std::unique_ptr<CaptureEngine> capture; // slot 1
    std::unique_ptr<CaptureEngine> secondaryCapture; // slot 2, Media/window2.mov
    std::unique_ptr<WebcamRecording> webcam;
    std::unique_ptr<DeviceScreenRecording> deviceCapture;
    std::unique_ptr<RecordingPackageStore> store;
    std::unique_ptr<RecordingPermissions> permissions;
    std::unique_ptr<ShareableContentSource> content;
    std::unique_ptr<SystemCursorControl> cursor;
    std::function<std::unique_ptr<WindowPicker>()> makeWindowPicker; // none: no picker here
    std::function<std::unique_ptr<RegionPicker>()> makeRegionPicker;
    // Closes every transient overlay and region overlay window, also those no picker holds.
    std::function<void()> dismissOverlays;
    // The desktop's screens now (currentCaptureScreens on the desktop).
    std::function<QList<CaptureScreen>()> screens;
    // Names a new package ("Recording-" and eight hexadecimal digits); none: the standard.
    std::function<QString()> makePackageName;
    // Reads the recorded movies' sizes and durations (FFmpeg on the desktop).
    std::shared_ptr<const MediaProbe> probe;
    // Renders Audio/clicks.caf for a finished project; none: no click soundtrack.
    std::function<void(const VelotrineProject& project, const QString& packageURL, double durationSeconds)>
        renderClicks;
    // Makes Thumbnails/cover.jpg of a written project off the main thread; the future ends
    // when the cover is made or could not be (which fails nothing). None: no cover.
    std::function<QFuture<void>(const QString& packageURL, const VelotrineProject& project)> makeCover;
    // The process whose windows are the application's own.
    std::int64_t processID = 0;

    // The desktop's: X11 capture sessions and content, PulseAudio, PermissionService, the
    // projects folder, and the pickers when the process has a QApplication.
    static RecordingServices platform();
};

} // namespace velotrine
