#pragma once

#include <QtGlobal>

#include <functional>

namespace velotrine {

// Runs body(begin, end) over [0, count) in contiguous chunks, on the calling thread and the
// global QThreadPool, and returns when every chunk is done. Work smaller than
// minimumPerChunk items per worker stays on the calling thread. Safe to call from a pool
// thread (the waiting thread runs chunks itself). The body must not throw.
void parallelRows(int count, int minimumPerChunk, const std::function<void(int begin, int end)>& body);

// Runs body(begin, end) over [0, count) in runs of about count / (threads x runsPerThread),
// taken in turn by the calling thread and up to threads - 1 of the global QThreadPool, each
// woken once: a thread woken late (on a busy machine) leaves its runs to the others instead of
// holding the work up, and one never started is run by the waiting caller and finds nothing
// left. For one large piece of work whose rows cost alike (a stage's scaled plate), where
// parallelRows' queue of chunks would wake more threads than it pays back. Safe to call from a
// pool thread; the imaging thread limit holds. The body must not throw.
void parallelRowRuns(int count, int threads, int runsPerThread, const std::function<void(int begin, int end)>& body);

// The least work, in pixels, worth a thread of its own for a per-pixel filter.
inline constexpr int kFilterMinimumPixelsPerChunk = 16384;

// The least work (pixels x cost per pixel) worth waking the pool for, about 1 ms of a colour
// matrix on one thread. Below it a split costs more than it saves: the calling thread waits
// until the last woken thread has been scheduled and has finished, which on a busy machine
// takes milliseconds (a 512 x 288 frame's white balance at load 17: 0.7 ms alone, 1.4 ms split).
inline constexpr qint64 kLeastPixelWorkForThePool = qint64(1) << 19;

// Runs a per-pixel filter's body(begin, end) over the rows of a width x height picture, as
// parallelRows does; `costPerPixel` weighs the kernel against a plain colour matrix (1). Work
// below kLeastPixelWorkForThePool stays on the calling thread, in one call.
void parallelPixelRows(int width, int height, int costPerPixel, const std::function<void(int begin, int end)>& body);

// How many threads the filters may use: 0 (the default) means the machine's ideal count;
// 1 keeps every filter on its calling thread (benchmarks, deterministic tests).
void setImagingThreadLimit(int threads);
int imagingThreadLimit();

} // namespace velotrine
