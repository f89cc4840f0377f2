#pragma once

#include <functional>

namespace velotrine {

// Runs body(begin, end) over [0, count) in contiguous chunks, on the calling thread and the
// global QThreadPool, and returns when every chunk is done. Work smaller than
// minimumPerChunk items per worker stays on the calling thread. Safe to call from a pool
// thread (the waiting thread runs chunks itself). The body must not throw.
void parallelRows(int count, int minimumPerChunk, const std::function<void(int begin, int end)>& body);

// The least work, in pixels, worth a thread of its own for a per-pixel filter.
inline constexpr int kFilterMinimumPixelsPerChunk = 16384;

// How many threads the filters may use: 0 (the default) means the machine's ideal count;
// 1 keeps every filter on its calling thread (benchmarks, deterministic tests).
void setImagingThreadLimit(int threads);
int imagingThreadLimit();

} // namespace velotrine
