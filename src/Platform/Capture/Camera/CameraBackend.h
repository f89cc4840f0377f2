#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// What kind of camera a device is. Linux has no phone used as a camera, so `continuity`
// never comes from a real backend; it keeps the order of the camera list complete.
enum class CameraDeviceType { continuity, external, builtIn };

// One camera as a backend lists it.
struct CameraDevice {
    QString uniqueID; // stable across replugs where the system gives a name for it
    QString name; // the device's own name
    CameraDeviceType type = CameraDeviceType::builtIn;
    bool connected = true;

    bool operator==(const CameraDevice&) const = default;
};

// The pixel layouts a camera may deliver and we can decode.
enum class CameraPixelFormat { mjpeg, yuyv, nv12, bgra };

// One size a camera offers in one format.
struct CameraFormatOption {
    CameraPixelFormat format = CameraPixelFormat::mjpeg;
    QSize size;

    bool operator==(const CameraFormatOption&) const = default;
};

// One frame as the camera delivered it: compressed (MJPEG) or packed pixels. The data is the
// frame's own copy, so it may travel to another thread.
struct CameraSample {
    CameraPixelFormat format = CameraPixelFormat::mjpeg;
    QSize size;
    int bytesPerLine = 0; // packed formats only
    QByteArray data;
    double seconds = 0; // capture time on the monotonic clock
};

// An opened camera. The owner starts and stops it on its session thread; samples arrive on
// the stream's own thread.
class CameraStream {
public:
    virtual ~CameraStream() = default;
    // The format and size the camera agreed to deliver.
    virtual CameraFormatOption format() const = 0;
    // Starts delivering frames to `sink` (called on the stream's thread, one frame at a time;
    // it must return quickly and must not throw: a sink that throws all the same ends the
    // stream, logged, as an unplugged camera does). Throws VelotrineError or SystemError when
    // streaming cannot begin.
    virtual void start(std::function<void(CameraSample)> sink) = 0;
    // Stops delivering and returns once `sink` is no longer called. Never throws.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// The cameras of the machine: V4L2 on the desktop, a generated test pattern in tests and
// benchmarks. Thread-safe.
class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // Every video capture device, in discovery order.
    virtual QList<CameraDevice> devices() const = 0;
    // The system's default video device, when it has one.
    virtual std::optional<CameraDevice> defaultDevice() const = 0;
    // Opens a listed device at the best size of its preset ladder. Throws VelotrineError or
    // SystemError. The stream is not started.
    virtual std::unique_ptr<CameraStream> open(const CameraDevice& device) = 0;
};

} // namespace velotrine
