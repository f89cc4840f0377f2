#include "Platform/Imaging/ParallelRows.h"

#include <QScopeGuard>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <vector>

namespace velotrine {

namespace {
std::atomic<int> g_threadLimit { 0 };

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

void parallelRowRuns(int count, int threads, int runsPerThread, const std::function<void(int begin, int end)>& body)
{
    if (count <= 0)
        return;
    if (const int limit = g_threadLimit.load(); limit > 0)
        threads = std::min(threads, limit);
    threads = std::clamp(threads, 1, count);
    if (threads == 1) {
        body(0, count);
        return;
    }
    const int run = std::max(1, count / (threads * std::max(runsPerThread, 1)));
    std::atomic<int> next { 0 };
    const auto take = [&] {
        for (int begin = next.fetch_add(run); begin < count; begin = next.fetch_add(run))
            body(begin, std::min(begin + run, count));
    };
    std::vector<QFuture<void>> others;
    others.reserve(std::size_t(threads) - 1);
    for (int thread = 1; thread < threads; ++thread)
        others.push_back(QtConcurrent::run(take));
    // The runs hold the caller's locals: waited for however this thread's own runs end.
    const auto waitForTheOthers = qScopeGuard([&others] {
        for (QFuture<void>& other : others)
            other.waitForFinished();
    });
    take();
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
