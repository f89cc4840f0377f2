#pragma once

#include <optional>

namespace velotrine {

// The rates the playback ticker may run at for a screen.
struct FrameRateRange {
    double minimum = 30;
    double maximum = 60;
    double preferred = 60;

    bool operator==(const FrameRateRange&) const = default;

    // No screen (nullopt, or a rate the screen does not report): 30...60, preferring 60; a
    // screen of 30 Hz or more: 30...its rate, preferring it; a slower screen: 30...30.
    static FrameRateRange forScreenRefreshRate(std::optional<double> refreshRate)
    {
        if (!refreshRate || !(*refreshRate > 0))
            return {};
        if (*refreshRate >= 30)
            return { 30, *refreshRate, *refreshRate };
        return { 30, 30, 30 };
    }
};

} // namespace velotrine
