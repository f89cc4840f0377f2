#include "Platform/Imaging/ParallelRows.h"

#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <vector>

namespace velotrine {

namespace {
std::atomic<int> g_threadLimit { 0 };

// The least work, in pixels, worth a thread of its own for a per-pixel filter.
constexpr int kFilterMinimumPixelsPerChunk = 16384;

// The least work (pixels x cost per pixel) worth waking the pool for, about 1 ms of a colour
// matrix on one thread. Below it a split costs more than it saves: the calling thread waits
// until the last woken thread has been scheduled and has finished, which on a busy machine
// takes milliseconds (a 512 x 288 frame's white balance at load 17: 0.7 ms alone, 1.4 ms split).
constexpr qint64 kLeastPixelWorkForThePool = qint64(1) << 19;

struct Chunk {
    int begin;
    int end;
};
} // namespace

void setImagingThreadLimit(int threads) { g_threadLimit.store(std::max(threads, 0)); }

int imagingThreadLimit() { return g_threadLimit.load(); }

void parallelRows(int count, int minimumPerChunk, const std::function<void(int begin, int end)>& body)
{
    if (count <= 0)
        return;
    int threads = g_threadLimit.load();
    if (threads == 0)
        threads = std::max(QThread::idealThreadCount(), 1);
    const int byWork = count / std::max(minimumPerChunk, 1);
    const int workers = std::clamp(byWork, 1, threads);
    if (workers == 1) {
        body(0, count);
        return;
    }
    // A few chunks per worker even out rows of unequal cost.
    const int chunkCount = std::min(count, workers * 3);
    std::vector<Chunk> chunks;
    chunks.reserve(size_t(chunkCount));
    for (int i = 0; i < chunkCount; ++i)
        chunks.push_back({ int(qint64(count) * i / chunkCount), int(qint64(count) * (i + 1) / chunkCount) });
    QtConcurrent::blockingMap(chunks, [&body](const Chunk& chunk) { body(chunk.begin, chunk.end); });
}

void parallelPixelRows(int width, int height, int costPerPixel, const std::function<void(int begin, int end)>& body)
{
    if (height <= 0)
        return;
    if (qint64(std::max(width, 0)) * height * std::max(costPerPixel, 1) < kLeastPixelWorkForThePool) {
        body(0, height);
        return;
    }
    parallelRows(height, std::max(1, kFilterMinimumPixelsPerChunk / std::max(width, 1)), body);
}

} // namespace velotrine
