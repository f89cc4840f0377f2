#pragma once

#include <cmath>
#include <cstdint>

namespace velotrine {

// Composition times are whole ticks of 1/600 s, the time scale every composition time is
// converted to (600 divides evenly by 24, 25, 30, 50 and 60 frames per second).
using CompositionTicks = std::int64_t;
inline constexpr CompositionTicks kCompositionTimescale = 600;

// Seconds to ticks, rounded half away from zero (std::llround).
inline CompositionTicks compositionTicks(double seconds)
{
    return std::llround(seconds * double(kCompositionTimescale));
}

inline double compositionSeconds(CompositionTicks ticks) { return double(ticks) / double(kCompositionTimescale); }

struct CompositionTimeRange {
    CompositionTicks start = 0;
    CompositionTicks duration = 0;

    CompositionTicks end() const { return start + duration; }
    bool contains(CompositionTicks time) const { return time >= start && time < end(); }
    bool operator==(const CompositionTimeRange&) const = default;
};

// The ticks range of [startSeconds, startSeconds + durationSeconds), each end rounded.
inline CompositionTimeRange compositionRange(double startSeconds, double durationSeconds)
{
    const CompositionTicks start = compositionTicks(startSeconds);
    return { start, compositionTicks(startSeconds + durationSeconds) - start };
}

} // namespace velotrine
