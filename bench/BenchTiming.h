#pragma once

// The timings the benchmarks print: milliseconds of a steady clock and a percentile.

#include <algorithm>
#include <chrono>
#include <vector>

namespace velotrine::bench {

inline double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The value below which `fraction` of the samples lie (0.95: the p95).
inline double percentile(std::vector<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, std::size_t(fraction * double(samples.size())))];
}

} // namespace velotrine::bench
