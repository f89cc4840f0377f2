#pragma once

// Wall-clock figures of the benchmarks that time themselves.

#include <algorithm>
#include <chrono>
#include <vector>

namespace velotrine::bench {

using Clock = std::chrono::steady_clock;

inline double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace velotrine::bench
