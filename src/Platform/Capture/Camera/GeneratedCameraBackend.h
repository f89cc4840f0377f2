#pragma once

#include "Platform/Capture/Camera/CameraBackend.h"

#include <QList>

#include <atomic>
#include <mutex>
#include <optional>

namespace velotrine {

// One made-up camera: its device record and what it delivers.
struct GeneratedCamera {
    CameraDevice device;
    QSize size { 1280, 720 };
    CameraPixelFormat format = CameraPixelFormat::mjpeg; // mjpeg, or bgra for any size
    int frameRate = 30;
    // open() throws recordingFailed with this text, as a camera that is busy or broken.
    std::optional<QString> openFailure;
    // start() returns but no frame ever comes and the stream never runs.
    bool neverRuns = false;
};

// Cameras without hardware for tests and benchmarks: each streams the test pattern (the
// frame index in binary cells, a red marker in the top-left corner) at its frame rate, as
// MJPEG like a USB webcam, or as BGRA. Thread-safe.
class GeneratedCameraBackend final : public CameraBackend {
public:
    explicit GeneratedCameraBackend(QList<GeneratedCamera> cameras, std::optional<QString> defaultUniqueID = {});

    QList<CameraDevice> devices() const override;
    std::optional<CameraDevice> defaultDevice() const override;
    std::unique_ptr<CameraStream> open(const CameraDevice& device) override;

    // How often open() was asked for a device.
    int openCount(const QString& uniqueID) const;

    // Frame `index` of the pattern at `size`, coded as a camera would deliver it; `seconds`
    // is its capture time. Throws VelotrineError when MJPEG cannot be coded at that size.
    static CameraSample makeSample(QSize size, CameraPixelFormat format, int index, double seconds = 0);

private:
    QList<GeneratedCamera> m_cameras;
    std::optional<QString> m_defaultUniqueID;
    mutable std::mutex m_mutex;
    QList<QString> m_opened; // guarded by m_mutex
};

// Seconds on the monotonic clock, the clock of camera sample times.
double monotonicSeconds();

} // namespace velotrine
