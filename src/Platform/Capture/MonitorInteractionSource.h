#pragma once

#include "Platform/Capture/InteractionMonitor.h"
#include "Platform/Capture/InteractionSource.h"

#include <memory>

namespace velotrine {

// The capture session's view of an InteractionMonitor. Both count on CLOCK_MONOTONIC (the
// steady clock on Linux), so frame timestamps pass through unchanged. Main thread.
class MonitorInteractionSource final : public InteractionSource {
public:
    explicit MonitorInteractionSource(std::unique_ptr<InteractionMonitor> monitor);

    void start(const CaptureCoordinateSpace& space, EventHandler onEvent, CursorHandler onCursor) override;
    void markTimelineZero(std::int64_t frameTimestampNs) override;
    void stop() override;

    // The desktop's monitor behind this interface.
    static InteractionSourceFactory platformFactory();

private:
    std::unique_ptr<InteractionMonitor> m_monitor;
};

} // namespace velotrine
