#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Wall-clock helpers of the benchmarks.
namespace velotrine::bench {

using Clock = std::chrono::steady_clock;

inline double elapsedMs(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace velotrine::bench
