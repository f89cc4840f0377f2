#include "App/DesktopInstance.h"
#include "App/LaunchRequest.h"

#include "Support/EventLoopWait.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestSupport.h"

#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// Two starts of the application in one process: each its own connection to a private bus.
class DesktopInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_daemon.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
    }
    QDBusConnection connect(const QString& name)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_daemon.address(), name + QString::number(++m_count));
        EXPECT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        m_names.append(bus.name());
        return bus;
    }
    void TearDown() override
    {
        for (const QString& name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
    }

private:
    SessionBusDaemon m_daemon;
    QStringList m_names;
    int m_count = 0;
};

TEST_F(DesktopInstanceTest, aSecondStartHandsItsRequestToTheFirst)
{
    DesktopInstance first(connect("first"));
    ASSERT_EQ(first.claim(), DesktopInstance::Role::primary);
    QSignalSpy activations(&first, &DesktopInstance::activationRequested);
    QSignalSpy opens(&first, &DesktopInstance::openRequested);
    QSignalSpy records(&first, &DesktopInstance::recordRequested);

    DesktopInstance second(connect("second"));
    ASSERT_EQ(second.claim(), DesktopInstance::Role::secondary);
    LaunchRequest request;
    request.packageURLs = { "/tmp/My Demo.zephyrcut", "/tmp/Ünïcode #1.zephyrcut/project.json" };
    request.showRecordBar = true;
    ASSERT_EQ(second.handOff(request), DesktopInstance::HandOff::taken);
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens.first().first().toStringList(), request.packageURLs);
    EXPECT_EQ(records.size(), 1);
    EXPECT_GE(activations.size(), 1);

    // A bare second start brings the first forward and asks for nothing else.
    activations.clear();
    ASSERT_EQ(second.handOff(LaunchRequest {}), DesktopInstance::HandOff::taken);
    EXPECT_EQ(activations.size(), 1);
    EXPECT_EQ(opens.size(), 1);
    EXPECT_EQ(records.size(), 1);
}

TEST_F(DesktopInstanceTest, theNameIsFreedWhenTheFirstEnds_andUnknownActionsAreRefused)
{
    QDBusConnection caller = connect("caller");
    {
        DesktopInstance first(connect("first"));
        ASSERT_EQ(first.claim(), DesktopInstance::Role::primary);
        QDBusMessage bogus = QDBusMessage::createMethodCall(DesktopInstance::kServiceName, DesktopInstance::kObjectPath,
            "org.freedesktop.Application", "ActivateAction");
        bogus.setArguments({ QStringLiteral("format-disk"), QVariant::fromValue(QVariantList()), QVariantMap() });
        QSignalSpy records(&first, &DesktopInstance::recordRequested);
        const QDBusMessage reply = caller.call(bogus, QDBus::BlockWithGui, 10000);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(records.size(), 0);
    }
    DesktopInstance next(connect("next"));
    EXPECT_EQ(next.claim(), DesktopInstance::Role::primary);
    // Without a bus a start runs on its own, and hands nothing over.
    DesktopInstance alone(QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_EQ(alone.claim(), DesktopInstance::Role::standalone);
    EXPECT_EQ(alone.handOff(LaunchRequest {}), DesktopInstance::HandOff::unanswered);
}

TEST_F(DesktopInstanceTest, aCopyOfAnotherUser_isHandedNothing_andTheStartSaysWhoseItIs)
{
    DesktopInstance first(connect("first"));
    ASSERT_EQ(first.claim(), DesktopInstance::Role::primary);
    QSignalSpy activations(&first, &DesktopInstance::activationRequested);
    QSignalSpy opens(&first, &DesktopInstance::openRequested);
    // A start of another user: the name's owner is not its own.
    DesktopInstance second(connect("second"), nullptr, ::getuid() + 1);
    ASSERT_EQ(second.claim(), DesktopInstance::Role::secondary);
    LaunchRequest request;
    request.packageURLs = { "/tmp/Theirs.zephyrcut" };
    EXPECT_EQ(second.handOff(request), DesktopInstance::HandOff::otherUser);
    test::runUntilIdle();
    EXPECT_EQ(opens.size(), 0);
    EXPECT_EQ(activations.size(), 0);
}

} // namespace
} // namespace velotrine::test
