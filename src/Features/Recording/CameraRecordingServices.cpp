#include "Features/Recording/CameraRecordingServices.h"

#include "Features/Recording/WebcamPreviewController.h"
#include "Platform/Capture/Camera/V4l2CameraBackend.h"
#include "Platform/Capture/Camera/WebcamRecorder.h"
#include "Platform/Capture/DeviceScreenRecorder.h"

namespace velotrine {

namespace {

class CameraRecording final : public WebcamRecording {
public:
    explicit CameraRecording(std::shared_ptr<CameraBackend> cameras)
        : m_recorder(std::move(cameras), &WebcamPreviewController::shared())
    {
    }
    void start(const QString& packageURL) override { m_recorder.start(packageURL); }
    std::optional<QString> finish() override { return m_recorder.finish(); }
    void startPreview(const std::optional<QString>& preferredDeviceUniqueID) override
    {
        m_recorder.startPreview(preferredDeviceUniqueID);
    }
    void stopPreviewOnly() override { m_recorder.stopPreviewOnly(); }
    void setPreferredDeviceUniqueID(const std::optional<QString>& uniqueID) override
    {
        m_recorder.setPreferredDeviceUniqueID(uniqueID);
    }
    void hidePreview() override { WebcamPreviewController::shared().hide(); }

private:
    WebcamRecorder m_recorder;
};

class DeviceRecording final : public DeviceScreenRecording {
public:
    DeviceRecording(std::shared_ptr<DeviceCaptureBackend> devices, std::shared_ptr<const MediaProbe> probe)
        : m_recorder(std::move(devices), std::move(probe))
    {
    }
    void start(const QString& packageURL, const std::optional<QString>& deviceUniqueID) override
    {
        m_recorder.start(packageURL, deviceUniqueID);
    }
    std::optional<DeviceRecordingMovie> finish() override { return m_recorder.finish(); }
    QString lastDeviceName() const override { return m_recorder.lastDeviceName(); }

private:
    DeviceScreenRecorder m_recorder;
};

} // namespace

std::unique_ptr<WebcamRecording> makeWebcamRecording(std::shared_ptr<CameraBackend> cameras)
{
    return std::make_unique<CameraRecording>(cameras ? std::move(cameras) : std::make_shared<V4l2CameraBackend>());
}

std::unique_ptr<DeviceScreenRecording> makeDeviceScreenRecording(
    std::shared_ptr<const MediaProbe> probe, std::shared_ptr<DeviceCaptureBackend> devices)
{
    return std::make_unique<DeviceRecording>(
        devices ? std::move(devices) : DeviceCaptureBackend::platform(), std::move(probe));
}

} // namespace velotrine
