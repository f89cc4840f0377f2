#pragma once

#include "Platform/Capture/CaptureStreamConfiguration.h"

#include <QFuture>

namespace velotrine {

struct CaptureStartRequest;
struct CaptureStopOutcome;

// One screen capture as the recording controller drives it: CaptureSession, or a fake in
// tests. Main thread for start(); stop() from any thread.
class CaptureEngine {
public:
    virtual ~CaptureEngine() = default;

    // Starts a recording; returns once frames flow. Throws VelotrineError.
    virtual CaptureStreamConfiguration start(const CaptureStartRequest& request) = 0;
    // Ends it; the future holds the result or the failure ("Not recording" when idle).
    virtual QFuture<CaptureStopOutcome> stop() = 0;
};

} // namespace velotrine
