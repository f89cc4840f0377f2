#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/CaptureThreadPriority.h"

#include "Core/Utilities/VelotrineError.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace velotrine {
namespace {

TEST(CaptureQueue, aTaskThatThrowsIsReportedAndTheQueueGoesOn)
{
    std::mutex mutex;
    QStringList failures;
    std::thread::id failedOn;
    CaptureQueue queue("test.queue", [&](const QString& message) {
        std::lock_guard lock(mutex);
        failures.append(message);
        failedOn = std::this_thread::get_id();
    });
    std::thread::id queueThread;
    queue.sync([&] { queueThread = std::this_thread::get_id(); });

    queue.async([] { throw std::runtime_error("the encoder broke"); });
    queue.async([] { throw VelotrineError::recordingFailed(QStringLiteral("Finish failed")); });
    queue.async([] { throw std::bad_alloc(); });
    // A sync task that throws still releases its caller.
    queue.sync([] { throw 42; });
    bool ranAfter = false;
    queue.sync([&] { ranAfter = true; });

    EXPECT_TRUE(ranAfter);
    std::lock_guard lock(mutex);
    ASSERT_EQ(failures.size(), 4);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("the encoder broke"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].contains(QStringLiteral("Finish failed"))) << failures[1].toStdString();
    EXPECT_FALSE(failures[2].isEmpty());
    EXPECT_TRUE(failures[3].contains(QStringLiteral("unknown error"))) << failures[3].toStdString();
    EXPECT_EQ(failedOn, queueThread);
}

TEST(CaptureQueue, aFailureHandlerThatThrowsToo_orNoHandler_leavesTheQueueRunning)
{
    for (const bool withHandler : { true, false }) {
        int reported = 0;
        GuardedFailureHandler handler;
        if (withHandler)
            handler = [&](const QString&) {
                ++reported;
                throw std::runtime_error("the error path broke as well");
            };
        CaptureQueue queue("test.queue", handler);
        queue.async([] { throw std::runtime_error("first"); });
        int ran = 0;
        queue.sync([&] { ++ran; });
        EXPECT_EQ(ran, 1) << withHandler;
        EXPECT_EQ(reported, withHandler ? 1 : 0);
    }
}

// The queue's thread asks for the capture's priority: it has it wherever a thread of this
// process may take it (root, a generous RLIMIT_NICE), and keeps the normal one elsewhere.
TEST(CaptureQueue, itsThreadRunsAtTheCapturePriorityWhereTheSystemAllowsIt)
{
    const auto niceness = [] { return ::getpriority(PRIO_PROCESS, id_t(::gettid())); };
    const int normal = niceness();
    bool allowed = false;
    std::thread probe([&] { allowed = ::setpriority(PRIO_PROCESS, id_t(::gettid()), kCaptureThreadNiceness) == 0; });
    probe.join();
    int queued = 99;
    {
        CaptureQueue queue("capture.test");
        queue.sync([&] { queued = niceness(); });
    }
    // A thread that already runs at that priority or above keeps its own.
    EXPECT_EQ(queued, normal <= kCaptureThreadNiceness || !allowed ? normal : kCaptureThreadNiceness);
    EXPECT_EQ(niceness(), normal) << "the caller's own thread is left as it was";
}

} // namespace
} // namespace velotrine
