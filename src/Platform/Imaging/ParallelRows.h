#pragma once

#include <functional>

namespace velotrine {

// Runs body(begin, end) over [0, count) in contiguous chunks, on the calling thread and the
// global QThreadPool, and returns when every chunk is done. Work smaller than
// minimumPerChunk items per worker stays on the calling thread. Safe to call from a pool
// thread (the waiting thread runs chunks itself). The body must not throw.
void parallelRows(int count, int minimumPerChunk, const std::function<void(int begin, int end)>& body);

// Runs a per-pixel filter's body(begin, end) over the rows of a width x height picture, as
// parallelRows does; `costPerPixel` weighs the kernel against a plain colour matrix (1). Work
// below about a millisecond on one thread stays on the calling thread, in one call.
void parallelPixelRows(int width, int height, int costPerPixel, const std::function<void(int begin, int end)>& body);

// How many threads the filters may use: 0 (the default) means the machine's ideal count;
// 1 keeps every filter on its calling thread (benchmarks, deterministic tests).
void setImagingThreadLimit(int threads);
int imagingThreadLimit();

} // namespace velotrine
