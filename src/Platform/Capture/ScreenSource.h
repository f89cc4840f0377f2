#pragma once

#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/CaptureFrame.h"
#include "Platform/Capture/CaptureStreamConfiguration.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace velotrine {

// Timing of a source's grabs, for logs and benchmarks.
struct ScreenSourceStatistics {
    std::int64_t framesDelivered = 0;
    // Grab times the grab thread woke past (advanceGrabTick): skipped, or grabbed at once, late.
    std::int64_t ticksMissed = 0;
    // Pictures delivered late: grabbed at once after their time, or answered by the server
    // after the next grab time.
    std::int64_t ticksLate = 0;
    std::int64_t ticksWithoutBuffer = 0; // grab times with every buffer still on its way to the encoder
    // Grab times that found the server still owing every answer a source lets it owe: never grabbed.
    std::int64_t ticksServerBehind = 0;
    double grabMilliseconds = 0; // total time spent grabbing (including the pad fix)
};

// A producer of screen pictures, paced on a steady clock on a thread of its own.
class ScreenSource {
public:
    using FrameHandler = std::function<void(CaptureFrame&& frame)>;
    using ErrorHandler = std::function<void(const QString& message)>;

    virtual ~ScreenSource() = default;

    // Starts grabbing; `onFrame` and `onError` are called on the source's thread. The
    // handlers must not block and must not throw: `onFrame` hands the frame on or lets it go.
    // A frame handler that throws all the same ends grabbing, reported through `onError`
    // ("The frame handler failed: " and the failure); a throwing `onError` is logged. An error that ends
    // grabbing (the window was closed, the server went away) is reported once through
    // `onError`; no frame follows it. Throws a SystemError (X11 domain on this platform)
    // when the source cannot start: no display, content that cannot be captured. Called once.
    virtual void start(FrameHandler onFrame, ErrorHandler onError) = 0;
    // Stops grabbing and waits for the thread; no handler runs after it returns. Throws a
    // SystemError when the source cannot be stopped cleanly (it is stopped anyway).
    virtual void stop() = 0;
    // Any thread.
    virtual ScreenSourceStatistics statistics() const = 0;
    // The pictures contain the pointer (the desktop offered no other way); known once started.
    virtual bool picturesShowPointer() const { return false; }
};

// The platform's source for a filter and configuration: X11, or the ScreenCast portal in a
// Wayland session. Reads the filter, the
// configuration's sourceRect and frame interval; delivers pictures at the content's own
// size. Makes no connection yet: every failure shows at start().
std::unique_ptr<ScreenSource> makeScreenSource(
    const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration);

} // namespace velotrine
