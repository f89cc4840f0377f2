#pragma once

#include "Platform/Capture/CaptureFrameCounts.h"
#include "Platform/Capture/CaptureStreamConfiguration.h"

#include <QFuture>

#include <functional>

namespace velotrine {

struct CaptureStartRequest;
struct CaptureStopOutcome;
class VelotrineError;

// One screen capture as the recording controller drives it: CaptureSession, or a fake in
// tests. Main thread for start(); stop() from any thread.
class CaptureEngine {
public:
    virtual ~CaptureEngine() = default;

    // Starts a recording; returns once frames flow. Throws VelotrineError.
    virtual CaptureStreamConfiguration start(const CaptureStartRequest& request) = 0;
    // Ends it; the future holds the result or the failure ("Not recording" when idle).
    virtual QFuture<CaptureStopOutcome> stop() = 0;
    // Called on the main thread, once per take, when a take stopped taking anything in
    // because its files could not be written (a full disk); its stop() then finishes what
    // they hold. Engines that cannot fail so call nothing.
    virtual void setInterruptionHandler(std::function<void(const VelotrineError& reason)> handler)
    {
        static_cast<void>(handler);
    }
    // The running (or last) take's frames so far. Any thread.
    virtual CaptureFrameCounts frameCounts() const { return {}; }
    // Called on the main thread, once per take, when the take's encoder first steps to a
    // faster setting to keep up with the screen. Engines that never step call nothing.
    virtual void setKeepUpHandler(std::function<void()> handler) { static_cast<void>(handler); }
};

} // namespace velotrine
