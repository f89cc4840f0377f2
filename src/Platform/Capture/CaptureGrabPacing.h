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

// What a grab's end made of the ticks after it.
struct GrabTickAdvance {
    std::int64_t skipped = 0; // ticks never grabbed
    bool late = false; // the next tick has passed already: it is grabbed at once, late
};

// Moves `next` on by one interval after a grab that ended at `now`. A grab that ran less than
// half an interval past a tick grabs for it at once, rather than leaving the previous picture
// standing for two ticks; a tick further gone is skipped, since its picture would come closer to
// the next tick's than to its own time.
inline GrabTickAdvance advanceGrabTick(std::chrono::steady_clock::time_point& next, std::chrono::nanoseconds interval,
    std::chrono::steady_clock::time_point now)
{
    next += interval;
    if (now < next)
        return {};
    const auto gone = (now - next) / interval;
    next += interval * gone;
    if (2 * (now - next) < interval)
        return { std::int64_t(gone), true };
    next += interval;
    return { std::int64_t(gone) + 1, false };
}

inline GrabTickAdvance advanceGrabTick(std::chrono::steady_clock::time_point& next, std::chrono::nanoseconds interval)
{
    return advanceGrabTick(next, interval, std::chrono::steady_clock::now());
}

} // namespace velotrine
