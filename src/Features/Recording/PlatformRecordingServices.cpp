// The recording controller's services on the desktop.

#include "Features/Recording/CameraRecordingServices.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/Pickers/RegionPickerController.h"
#include "Features/Recording/Pickers/WindowPickerController.h"
#include "Features/Recording/RecordingServices.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Audio/InteractionSoundRenderer.h"
#include "Features/Export/ExportCoverServices.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/MonitorInteractionSource.h"
#include "Platform/Capture/ShareableContent.h"
#include "Platform/Capture/X11/X11SystemCursor.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/PermissionService.h"
#include "Services/ProjectsLocationStore.h"

#include <QApplication>
#include <QLoggingCategory>

namespace velotrine {

Q_LOGGING_CATEGORY(lcRecordingCover, "com.quillhaven.Velotrine.Recording.Cover")

namespace {

class ServicePermissions final : public RecordingPermissions {
public:
    void ensureScreenRecording() override { PermissionService::shared().ensureScreenRecording(); }
    bool ensureMicrophoneOptional() override { return PermissionService::shared().ensureMicrophoneOptional(); }
    void ensureCamera() override { PermissionService::shared().ensureCamera(); }
    bool ensureCameraOptional() override { return PermissionService::shared().ensureCameraOptional(); }
    bool ensureTypingCapturePermissions(bool prompt) override
    {
        return PermissionService::shared().ensureTypingCapturePermissions(prompt);
    }
};

} // namespace

RecordingServices RecordingServices::platform()
{
    RecordingServices services;
    CaptureBackend main = CaptureBackend::platform();
    main.makeInteractionSource = MonitorInteractionSource::platformFactory();
    services.capture = std::make_unique<CaptureSession>(main);
    services.secondaryCapture = std::make_unique<CaptureSession>(CaptureBackend::platform());
    services.probe = std::make_shared<FFmpegMediaProbe>();
    services.webcam = makeWebcamRecording();
    services.deviceCapture = makeDeviceScreenRecording(services.probe);
    services.store = std::make_unique<PackageStoreRecordingAdapter>(
        [] { return ProjectsLocationStore::shared().resolvedDirectory(); });
    services.permissions = std::make_unique<ServicePermissions>();
    services.content = makeShareableContentSource();
    services.cursor = std::make_unique<X11SystemCursor>();
    services.screens = [] { return currentCaptureScreens(); };
    services.renderClicks = [](const VelotrineProject& project, const QString& packageURL, double duration) {
        QList<TimelineClip> screenClips;
        for (const TimelineClip& clip : project.timeline.clips)
            if (clip.track == TrackKind::screen)
                screenClips.append(clip);
        InteractionSoundRenderer::ensureClickFile(packageURL, duration, project.interactions, project.interactionSounds,
            screenClips, project.media, { &TimelineTimeMapper::timelineTime, &TimelineTimeMapper::sourceTime });
    };
    services.makeCover = [](const QString& packageURL, const VelotrineProject& project) {
        return runKeepingErrors(nullptr, [packageURL, project] {
            try {
                ProjectCoverService::ensureCover(
                    packageURL, project, ProjectCoverService::kCoverPixelSize, exportCoverServices());
            } catch (const std::exception& error) {
                // The take goes on: the editor and the library make the cover again when they
                // find none. The reason stays in the log.
                qCWarning(lcRecordingCover, "The new take's cover failed: %s", qUtf8Printable(velotrineDetail(error)));
            }
        });
    };
    services.processID = QCoreApplication::applicationPid();
    // The pickers are windows: a headless recording has none.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        services.makeWindowPicker = [] { return std::make_unique<WindowPickerController>(); };
        services.makeRegionPicker = [] { return std::make_unique<RegionPickerController>(); };
        services.dismissOverlays = [] {
            PickerOverlayCenter::shared()->dismissAll();
            RegionPickerController::dismissAllOverlayWindows();
        };
    }
    return services;
}

} // namespace velotrine
