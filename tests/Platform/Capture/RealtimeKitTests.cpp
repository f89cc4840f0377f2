// RealtimeKit's client against a RealtimeKit of the test's own on a private bus: the limits it
// reads, the peer it asks, and the encoder's threads it raises.

#include "Platform/Capture/RealtimeKit.h"

#include "Platform/Capture/CaptureThreadPriority.h"
#include "Platform/Capture/RealtimeKitStandIn.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

class RealtimeKitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_daemon.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
    }
    void TearDown() override
    {
        for (const QString& name : m_clients)
            QDBusConnection::disconnectFromBus(name);
    }

    QString name(const char* role) { return QStringLiteral("rtkit-%1-%2").arg(QLatin1String(role)).arg(++m_count); }
    RealtimeKit client(int timeoutMs = RealtimeKit::kDefaultTimeoutMs)
    {
        m_clients.append(name("client"));
        return RealtimeKit(QDBusConnection::connectToBus(m_daemon.address(), m_clients.constLast()), timeoutMs);
    }

    test::SessionBusDaemon m_daemon;
    QStringList m_clients;
    int m_count = 0;
};

TEST_F(RealtimeKitTest, readsTheLimitsItsDaemonAnswersAndNoneWithoutOne)
{
    struct Case {
        std::string name;
        bool present;
        test::RealtimeKitAnswers answers;
        std::optional<RealtimeKitLimits> expected;
    };
    const std::vector<Case> cases = {
        { "the daemon's limits", true, {}, RealtimeKitLimits { 20, -15, 200000 } },
        { "values the kernel would not take are pinned", true, { 150, -40, -5, true, INT_MAX, true },
            RealtimeKitLimits { 99, -20, 0 } },
        { "a property it does not answer", true, { 20, std::nullopt, 200000, true, INT_MAX, true }, std::nullopt },
        { "no daemon", false, {}, std::nullopt },
        { "a daemon that does not answer in time", true, { 20, -15, 200000, true, INT_MAX, false }, std::nullopt },
    };
    for (const Case& test : cases) {
        test::RealtimeKitStandIn::Log log;
        std::optional<test::RealtimeKitStandIn> standIn;
        if (test.present)
            standIn.emplace(m_daemon.address(), name("stand-in"), log, test.answers);
        RealtimeKit realtimeKit = client(300);
        const std::optional<RealtimeKitLimits> limits = realtimeKit.limits();
        ASSERT_EQ(limits.has_value(), test.expected.has_value()) << test.name;
        if (limits) {
            EXPECT_EQ(limits->maxRealtimePriority, test.expected->maxRealtimePriority) << test.name;
            EXPECT_EQ(limits->minNiceLevel, test.expected->minNiceLevel) << test.name;
            EXPECT_EQ(limits->rttimeUSecMax, test.expected->rttimeUSecMax) << test.name;
        } else {
            EXPECT_FALSE(realtimeKit.lastError().isEmpty()) << test.name;
        }
    }

    m_clients.append(name("unconnected"));
    RealtimeKit unconnected(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), m_clients.constLast()));
    EXPECT_FALSE(unconnected.limits());
    EXPECT_FALSE(unconnected.makeThreadRealtime(::gettid(), 10));
    EXPECT_EQ(unconnected.lastError(), QStringLiteral("no bus"));
}

// The grant comes from the daemon whose limits were read, even when another takes the name
// in between; a fresh read follows the name to its new owner.
TEST_F(RealtimeKitTest, asksThePeerThatAnsweredTheLimits)
{
    test::RealtimeKitStandIn::Log firstLog;
    test::RealtimeKitStandIn::Log secondLog;
    test::RealtimeKitStandIn first(m_daemon.address(), name("stand-in"), firstLog, {});
    ASSERT_TRUE(first.owns());
    RealtimeKit realtimeKit = client();
    ASSERT_TRUE(realtimeKit.limits());

    first.releaseName();
    test::RealtimeKitStandIn second(m_daemon.address(), name("stand-in"), secondLog, { 7, -5, 100000, true, 0, true });
    ASSERT_TRUE(second.owns());
    EXPECT_TRUE(realtimeKit.makeThreadRealtime(4711, 10));
    EXPECT_TRUE(realtimeKit.makeThreadHighPriority(4711, -15));
    EXPECT_EQ(firstLog.entries(),
        QStringList(
            { QStringLiteral("MakeThreadRealtime 4711 10"), QStringLiteral("MakeThreadHighPriority 4711 -15") }));
    EXPECT_TRUE(secondLog.entries().isEmpty());

    const std::optional<RealtimeKitLimits> renewed = realtimeKit.limits();
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->maxRealtimePriority, 7);
    EXPECT_FALSE(realtimeKit.makeThreadHighPriority(4711, -5));
    EXPECT_EQ(realtimeKit.lastError(), QStringLiteral("Operation not permitted"));
    EXPECT_EQ(secondLog.entries(), QStringList { QStringLiteral("MakeThreadHighPriority 4711 -5") });
}

// A thread that started others (as the writer starts the encoder's) raises them, not itself nor
// threads started elsewhere; one already as high is left out, and the first refusal ends the asking.
TEST_F(RealtimeKitTest, raisesTheThreadsACallerStartedUntilTheFirstRefusal)
{
    test::RealtimeKitStandIn::Log log;
    test::RealtimeKitStandIn standIn(m_daemon.address(), name("stand-in"), log, { 20, 5, 200000, true, 2, true });
    ASSERT_TRUE(standIn.owns());
    RealtimeKit realtimeKit = client();

    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<std::int64_t> started;
    std::vector<std::int64_t> found;
    StartedThreadsGrant grant;
    std::thread elsewhere([&] {
        pthread_setname_np(pthread_self(), "rtkit.elsewhere");
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return release; });
    });
    std::thread starter([&] {
        pthread_setname_np(pthread_self(), "rtkit.starter");
        std::vector<std::thread> children;
        for (int i = 0; i < 4; ++i) {
            children.emplace_back([&] {
                std::unique_lock lock(mutex);
                started.push_back(::gettid());
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
            });
        }
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return started.size() == 4; });
        }
        // Niceness a thread may always raise: the first child sits above RealtimeKit's lowest (5)
        // already, the others below it.
        ::setpriority(PRIO_PROCESS, id_t(started[0]), 3);
        for (std::size_t i = 1; i < started.size(); ++i)
            ::setpriority(PRIO_PROCESS, id_t(started[i]), 10);
        found = threadsNamedAsCaller();
        grant = raiseThreadsThroughRealtimeKit(realtimeKit, found);
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        changed.notify_all();
        for (std::thread& child : children)
            child.join();
    });
    starter.join();
    elsewhere.join();

    std::vector<std::int64_t> expected = started;
    std::sort(expected.begin(), expected.end());
    std::vector<std::int64_t> sortedFound = found;
    std::sort(sortedFound.begin(), sortedFound.end());
    EXPECT_EQ(sortedFound, expected);

    QStringList asked;
    for (const std::int64_t thread : found) {
        if (thread != started[0] && asked.size() < 3)
            asked.append(QStringLiteral("MakeThreadHighPriority %1 5").arg(thread));
    }
    EXPECT_EQ(log.entries(), asked);
    EXPECT_EQ(grant.raised, 2);
    EXPECT_EQ(grant.asked, 3);
    EXPECT_EQ(grant.niceness, 5);
    EXPECT_EQ(grant.realtimeKitAnswer, QStringLiteral("Operation not permitted"));
}

} // namespace
} // namespace velotrine
