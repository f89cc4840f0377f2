#include "Platform/Capture/CaptureThreadPriority.h"

#include "Platform/Capture/RealtimeKit.h"
#include "Platform/Capture/RealtimeKitStandIn.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velotrine {
namespace {

// A system that grants what a case says and records what was asked of it.
struct FakeSystem {
    bool grantsRoundRobin = false;
    int niceness = 0;
    int lowestPermitted = 20;
    bool privilegedNiceness = false; // any niceness is granted, as with CAP_SYS_NICE
    std::vector<int> nicenessAsked;

    ThreadSchedulingCalls calls()
    {
        ThreadSchedulingCalls calls;
        calls.setRoundRobin = [this](int priority) {
            EXPECT_EQ(priority, kCaptureRealTimePriority);
            return grantsRoundRobin;
        };
        calls.niceness = [this] { return niceness; };
        calls.lowestPermittedNiceness = [this] { return lowestPermitted; };
        calls.setNiceness = [this](int wanted) {
            nicenessAsked.push_back(wanted);
            // The kernel's rule: lowering the niceness needs the privilege or RLIMIT_NICE.
            if (wanted < niceness && !privilegedNiceness && wanted < lowestPermitted)
                return false;
            niceness = wanted;
            return true;
        };
        return calls;
    }
};

TEST(CaptureThreadPriority, takesTheBestSchedulingTheSystemGrantsAndFallsBackWithoutFailing)
{
    struct Case {
        std::string name;
        FakeSystem system;
        CaptureThreadScheduling expected;
        int expectedNiceness;
        std::vector<int> expectedAsked;
    };
    const std::vector<Case> cases = {
        { "round-robin where permitted, the niceness untouched", { true, 0, 20, true, {} },
            CaptureThreadScheduling::realTime, 0, {} },
        { "privileged without round-robin: the capture's niceness", { false, 0, 20, true, {} },
            CaptureThreadScheduling::raisedNiceness, kCaptureThreadNiceness, { kCaptureThreadNiceness } },
        { "a generous RLIMIT_NICE reaches the capture's niceness", { false, 0, -20, false, {} },
            CaptureThreadScheduling::raisedNiceness, kCaptureThreadNiceness, { kCaptureThreadNiceness } },
        { "a small RLIMIT_NICE gives what it permits", { false, 0, -4, false, {} },
            CaptureThreadScheduling::raisedNiceness, -4, { kCaptureThreadNiceness, -4 } },
        { "no privilege and no RLIMIT_NICE: the normal priority", { false, 0, 20, false, {} },
            CaptureThreadScheduling::normal, 0, { kCaptureThreadNiceness } },
        { "a limit that permits no lower than now asks nothing more", { false, 0, 0, false, {} },
            CaptureThreadScheduling::normal, 0, { kCaptureThreadNiceness } },
        { "a thread already niced below the capture's keeps its own", { false, -15, 20, false, {} },
            CaptureThreadScheduling::raisedNiceness, -15, {} },
        { "a thread started nicer comes down as far as permitted", { false, 5, 2, false, {} },
            CaptureThreadScheduling::raisedNiceness, 2, { kCaptureThreadNiceness, 2 } },
    };
    for (Case test : cases) {
        const CaptureThreadScheduling scheduling = applyCaptureThreadScheduling(test.system.calls()).scheduling;
        EXPECT_EQ(scheduling, test.expected) << test.name;
        EXPECT_EQ(test.system.niceness, test.expectedNiceness) << test.name;
        EXPECT_EQ(test.system.nicenessAsked, test.expectedAsked) << test.name;
    }
}

// The process's RLIMIT_RTTIME as the system's calls set it, in a child process of its own, since
// an unprivileged test could not raise the limit again.
TEST(CaptureThreadPriority, lowersRlimitRttimeToWhatIsAskedAndKeepsALowerOne)
{
    struct Case {
        std::string name;
        rlimit before;
        std::int64_t asked;
        rlimit expected;
    };
    const std::vector<Case> cases = {
        { "no limit: both to what is asked", { RLIM_INFINITY, RLIM_INFINITY }, 200000, { 200000, 200000 } },
        { "a higher hard limit comes down, the soft one with it", { 300000, 500000 }, 200000, { 200000, 200000 } },
        { "a lower soft limit stays", { 50000, RLIM_INFINITY }, 200000, { 50000, 200000 } },
        { "limits already lower stay", { 50000, 100000 }, 200000, { 50000, 100000 } },
    };
    const ThreadSchedulingCalls calls = ThreadSchedulingCalls::system();
    rlimit own {};
    ASSERT_EQ(::getrlimit(RLIMIT_RTTIME, &own), 0);
    if (own.rlim_max != RLIM_INFINITY)
        GTEST_SKIP() << "this process's RLIMIT_RTTIME is limited already; the cases start from none";
    for (const Case& test : cases) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::setrlimit(RLIMIT_RTTIME, &test.before) != 0)
                ::_exit(2);
            if (!calls.limitRealtimeRunTime(test.asked))
                ::_exit(3);
            rlimit after {};
            ::getrlimit(RLIMIT_RTTIME, &after);
            ::_exit(after.rlim_cur == test.expected.rlim_cur && after.rlim_max == test.expected.rlim_max ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << test.name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << test.name << " (1: other limits, 2: set up, 3: refused)";
    }
}

class CaptureThreadPriorityThroughRealtimeKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_daemon.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
    }

    test::SessionBusDaemon m_daemon;
};

// The direct calls refused, as for an ordinary user: what RealtimeKit is asked for, in what order
// beside RLIMIT_RTTIME, and what the thread ends with.
TEST_F(CaptureThreadPriorityThroughRealtimeKit, asksWithinItsLimitsAndFallsBackOnEachRefusal)
{
    const FakeSystem refusing { false, 0, 20, false, {} };
    struct Case {
        std::string name;
        bool present = true;
        test::RealtimeKitAnswers answers;
        FakeSystem system;
        bool runTimeLimitSet = true;
        ThreadSchedulingGrant expected; // its answer only as "some" or "none"
        QStringList log; // "T" stands for the calling thread
        std::vector<int> nicenessAsked;
    };
    using S = CaptureThreadScheduling;
    const QString rtRttime = QStringLiteral("RLIMIT_RTTIME 200000");
    const QString realtime10 = QStringLiteral("MakeThreadRealtime T 10");
    const QString high15 = QStringLiteral("MakeThreadHighPriority T -15");
    const QString some = QStringLiteral("some");
    const std::vector<Case> cases = {
        { "real-time at the capture's priority, RLIMIT_RTTIME set first", true, {}, refusing, true,
            { S::realTime, kCaptureRealTimePriority, true }, { rtRttime, realtime10 }, {} },
        { "a lower maximum and a shorter run time are kept to", true, { 4, -15, 50000, true, INT_MAX, true }, refusing,
            true, { S::realTime, 4, true },
            { QStringLiteral("RLIMIT_RTTIME 50000"), QStringLiteral("MakeThreadRealtime T 4") }, {} },
        { "real-time refused: its lowest niceness, after the system's", true, { 20, -15, 200000, false, INT_MAX, true },
            refusing, true, { S::raisedNiceness, -15, true }, { rtRttime, realtime10, high15 },
            { kCaptureThreadNiceness } },
        { "no real-time in its limits: its lowest niceness alone", true, { 0, -15, 200000, true, INT_MAX, true },
            refusing, true, { S::raisedNiceness, -15, true }, { high15 }, { kCaptureThreadNiceness } },
        { "a run-time limit that cannot be set: no real-time asked", true, {}, refusing, false,
            { S::raisedNiceness, -15, true }, { rtRttime, high15 }, { kCaptureThreadNiceness } },
        { "both refused: the normal priority, with its answer", true, { 20, -15, 200000, false, 0, true }, refusing,
            true, { S::normal, 0, false, some }, { rtRttime, realtime10, high15 }, { kCaptureThreadNiceness } },
        { "RLIMIT_NICE reaching the capture's niceness: no niceness asked of it", true,
            { 20, -15, 200000, false, INT_MAX, true }, { false, 0, -20, false, {} }, true,
            { S::raisedNiceness, kCaptureThreadNiceness, false, some }, { rtRttime, realtime10 },
            { kCaptureThreadNiceness } },
        { "a small RLIMIT_NICE: then its lower niceness", true, { 20, -15, 200000, false, INT_MAX, true },
            { false, 0, -4, false, {} }, true, { S::raisedNiceness, -15, true }, { rtRttime, realtime10, high15 },
            { kCaptureThreadNiceness, -4 } },
        { "a lowest niceness no lower than the thread's: nothing asked", true, { 0, 0, 200000, true, INT_MAX, true },
            refusing, true, { S::normal, 0 }, {}, { kCaptureThreadNiceness } },
        { "a thread the system niced lower keeps that", true, { 20, -15, 200000, false, INT_MAX, true },
            { false, -15, 20, false, {} }, true, { S::raisedNiceness, -15, false, some }, { rtRttime, realtime10 },
            {} },
        { "round-robin from the system: RealtimeKit never asked", true, {}, { true, 0, 20, false, {} }, true,
            { S::realTime, kCaptureRealTimePriority }, {}, {} },
        { "no RealtimeKit on the bus: the system's fallback", false, {}, refusing, true, { S::normal, 0, false, some },
            {}, { kCaptureThreadNiceness } },
        { "a limit it does not answer: as if there were none", true, { 20, -15, std::nullopt, true, INT_MAX, true },
            refusing, true, { S::normal, 0, false, some }, {}, { kCaptureThreadNiceness } },
    };
    const QString self = QString::number(::gettid());
    int connection = 0;
    for (const Case& test : cases) {
        test::RealtimeKitStandIn::Log log;
        std::optional<test::RealtimeKitStandIn> standIn;
        if (test.present) {
            standIn.emplace(
                m_daemon.address(), QStringLiteral("rtkit-stand-in-%1").arg(++connection), log, test.answers);
            ASSERT_TRUE(standIn->owns()) << test.name;
        }
        const QString clientName = QStringLiteral("rtkit-client-%1").arg(++connection);
        FakeSystem system = test.system;
        ThreadSchedulingCalls calls = system.calls();
        calls.limitRealtimeRunTime = [&](std::int64_t microseconds) {
            log.add(QStringLiteral("RLIMIT_RTTIME %1").arg(microseconds));
            return test.runTimeLimitSet;
        };
        calls.realtimeKit
            = std::make_shared<RealtimeKit>(QDBusConnection::connectToBus(m_daemon.address(), clientName));
        ThreadSchedulingGrant grant = applyCaptureThreadScheduling(calls);
        if (!grant.realtimeKitAnswer.isEmpty())
            grant.realtimeKitAnswer = some;
        EXPECT_EQ(grant.scheduling, test.expected.scheduling) << test.name;
        EXPECT_EQ(grant.level, test.expected.level) << test.name;
        EXPECT_EQ(grant.throughRealtimeKit, test.expected.throughRealtimeKit) << test.name;
        EXPECT_EQ(grant.realtimeKitAnswer, test.expected.realtimeKitAnswer) << test.name;
        EXPECT_EQ(log.entries().replaceInStrings(QStringLiteral(" ") + self + u' ', QStringLiteral(" T ")), test.log)
            << test.name;
        EXPECT_EQ(system.nicenessAsked, test.nicenessAsked) << test.name;
        calls.realtimeKit.reset();
        QDBusConnection::disconnectFromBus(clientName);
    }
}

} // namespace
} // namespace velotrine
