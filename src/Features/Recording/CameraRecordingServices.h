#pragma once

#include "Features/Recording/RecordingServices.h"

#include <memory>

namespace velotrine {

class CameraBackend;
class DeviceCaptureBackend;
class MediaProbe;

// The recording controller's camera and device engines on the desktop: the webcam recorder
// over `cameras` (V4L2 when none) showing its picture in the shared floating preview, and the
// device screen recorder (no device source on Linux) measuring movies with `probe`.
std::unique_ptr<WebcamRecording> makeWebcamRecording(std::shared_ptr<CameraBackend> cameras = {});
std::unique_ptr<DeviceScreenRecording> makeDeviceScreenRecording(
    std::shared_ptr<const MediaProbe> probe, std::shared_ptr<DeviceCaptureBackend> devices = {});

} // namespace velotrine
