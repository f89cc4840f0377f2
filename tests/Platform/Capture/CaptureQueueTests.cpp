#include "Platform/Capture/CaptureQueue.h"
#include "Platform/Capture/CaptureThreadPriority.h"

#include "Core/Utilities/VelotrineError.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include <sched.h>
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

// The queue's thread runs with the capture's scheduling: what the system grants a thread of this
// process (round-robin as root, a niceness where RLIMIT_NICE allows one, else the normal one);
// the caller's own thread is left as it was.
TEST(CaptureQueue, itsThreadRunsWithTheCaptureSchedulingTheSystemGrants)
{
    struct Seen {
        int policy = -1;
        int niceness = 99;
    };
    // RealtimeKit's grants carry SCHED_RESET_ON_FORK.
    const auto seen = [] {
        return Seen { ::sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, ::getpriority(PRIO_PROCESS, id_t(::gettid())) };
    };
    const Seen caller = seen();
    Seen probe;
    CaptureThreadScheduling granted = CaptureThreadScheduling::normal;
    std::thread([&] {
        granted = raiseCaptureThreadPriority().scheduling;
        probe = seen();
    }).join();
    Seen queued;
    {
        CaptureQueue queue("capture.test");
        queue.sync([&] { queued = seen(); });
    }
    EXPECT_EQ(queued.policy, probe.policy);
    EXPECT_EQ(queued.niceness, probe.niceness);
    EXPECT_EQ(queued.policy == SCHED_RR, granted == CaptureThreadScheduling::realTime);
    EXPECT_EQ(seen().policy, caller.policy);
    EXPECT_EQ(seen().niceness, caller.niceness);
}

} // namespace
} // namespace velotrine
