#pragma once

#include "Platform/Capture/CaptureStreamConfiguration.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace velotrine {

// The grab interval of a configuration: its frame interval, at most 240 grabs a second.
inline std::chrono::nanoseconds captureGrabInterval(const CaptureStreamConfiguration& configuration)
{
    return std::chrono::nanoseconds(std::int64_t(std::max(1.0 / 240, configuration.minimumFrameIntervalSeconds) * 1e9));
}

// Moves `next` on by one interval. A grab that ran past the following ticks skips the times
// that already passed instead of grabbing twice in a row; gives how many were skipped.
inline std::int64_t advanceGrabTick(std::chrono::steady_clock::time_point& next, std::chrono::nanoseconds interval)
{
    next += interval;
    const auto now = std::chrono::steady_clock::now();
    if (now < next)
        return 0;
    const auto behind = (now - next) / interval + 1;
    next += interval * behind;
    return std::int64_t(behind);
}

} // namespace velotrine
