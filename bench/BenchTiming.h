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

// The value below which `fraction` of the samples lie (0.95: the p95).
inline double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

} // namespace velotrine::bench
