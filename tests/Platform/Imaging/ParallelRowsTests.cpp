#include "Platform/Imaging/ParallelRows.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace velotrine {
namespace {

struct PixelRowsCase {
    const char* name;
    int width;
    int height;
    int costPerPixel;
    bool split;
};

struct RowCalls {
    std::vector<std::pair<int, int>> ranges;
    bool onlyOnTheCallingThread = true;
};

RowCalls pixelRowCalls(const PixelRowsCase& probe)
{
    RowCalls calls;
    std::mutex mutex;
    QThread* const caller = QThread::currentThread();
    parallelPixelRows(probe.width, probe.height, probe.costPerPixel, [&](int begin, int end) {
        const std::lock_guard lock(mutex);
        calls.ranges.emplace_back(begin, end);
        calls.onlyOnTheCallingThread = calls.onlyOnTheCallingThread && QThread::currentThread() == caller;
    });
    std::sort(calls.ranges.begin(), calls.ranges.end());
    return calls;
}

// A frame of an overlay at its size on the stage is filtered faster alone than split: it stays
// on the calling thread. Large work is split, and every row is filtered exactly once.
TEST(ParallelPixelRows, smallWorkStaysOnTheCallingThread_largeWorkIsSplitOverEveryRowOnce)
{
    setImagingThreadLimit(0);
    const bool oneCore = QThread::idealThreadCount() < 2;
    const PixelRowsCase cases[] = {
        { "an overlay frame's white balance", 512, 288, 2, false },
        { "a 640 x 360 colour matrix", 640, 360, 1, false },
        { "a thumbnail's lens bend", 256, 144, 4, false },
        { "an overlay frame's lens bend", 512, 288, 4, true },
        { "a 1080p colour matrix", 1920, 1080, 1, true },
        { "a 720p white balance", 1280, 720, 2, true },
        { "just below the least work for the pool", 1024, int(kLeastPixelWorkForThePool / 1024) - 1, 1, false },
        { "the least work for the pool", 1024, int(kLeastPixelWorkForThePool / 1024), 1, true },
        { "one tall column", 1, 100000, 1, false },
        { "no columns", 0, 50, 1, false },
    };
    for (const PixelRowsCase& probe : cases) {
        const RowCalls calls = pixelRowCalls(probe);
        ASSERT_FALSE(calls.ranges.empty()) << probe.name;
        EXPECT_EQ(calls.ranges.front().first, 0) << probe.name;
        EXPECT_EQ(calls.ranges.back().second, probe.height) << probe.name;
        for (size_t i = 1; i < calls.ranges.size(); ++i)
            EXPECT_EQ(calls.ranges[i].first, calls.ranges[i - 1].second) << probe.name;
        if (probe.split && !oneCore) {
            EXPECT_GT(calls.ranges.size(), 1u) << probe.name;
        } else if (!probe.split) {
            EXPECT_EQ(calls.ranges.size(), 1u) << probe.name;
            EXPECT_TRUE(calls.onlyOnTheCallingThread) << probe.name;
        }
    }
    EXPECT_TRUE(pixelRowCalls({ "no rows", 1920, 0, 1, false }).ranges.empty());
}

TEST(ParallelPixelRows, aThreadLimitOfOneKeepsEvenLargeWorkOnTheCallingThread)
{
    setImagingThreadLimit(1);
    const RowCalls calls = pixelRowCalls({ "a 1080p colour matrix", 1920, 1080, 1, false });
    setImagingThreadLimit(0);
    ASSERT_EQ(calls.ranges.size(), 1u);
    EXPECT_EQ(calls.ranges.front(), std::make_pair(0, 1080));
    EXPECT_TRUE(calls.onlyOnTheCallingThread);
}

// Every row is run once by parallelRowRuns, however its runs fall: more threads than rows, a
// count the runs do not divide, one thread; from a pool thread too; and never on more threads
// than asked for or the imaging thread limit allows.
TEST(ParallelRowRuns, runsEveryRowOnce_onAtMostTheThreadsAllowed)
{
    const struct {
        const char* name;
        int count;
        int threads;
        int limit;
    } cases[] = {
        { "many rows, four threads", 1037, 4, 0 },
        { "fewer rows than threads", 3, 8, 0 },
        { "one thread", 500, 1, 0 },
        { "the limit below the threads asked for", 800, 4, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setImagingThreadLimit(c.limit);
        for (const bool onPool : { false, true }) {
            std::vector<int> timesRun(std::size_t(c.count), 0);
            std::set<QThread*> threads;
            const auto run = [&] {
                std::mutex mutex;
                parallelRowRuns(c.count, c.threads, 4, [&](int begin, int end) {
                    const std::lock_guard lock(mutex);
                    threads.insert(QThread::currentThread());
                    for (int row = begin; row < end; ++row)
                        ++timesRun[std::size_t(row)];
                });
            };
            if (onPool) {
                QThreadPool::globalInstance()->start(run);
                QThreadPool::globalInstance()->waitForDone();
            } else {
                run();
            }
            EXPECT_EQ(timesRun, std::vector<int>(std::size_t(c.count), 1)) << (onPool ? "on the pool" : "");
            EXPECT_LE(int(threads.size()), c.limit > 0 ? std::min(c.threads, c.limit) : c.threads);
        }
    }
    setImagingThreadLimit(0);
}

} // namespace
} // namespace velotrine
