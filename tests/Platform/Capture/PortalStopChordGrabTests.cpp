// The stop chord through the GlobalShortcuts portal, against a portal of our own on a
// private bus: what is bound, which signals stop the take, and what closing leaves.

#include "Platform/Capture/Wayland/PortalStopChordGrab.h"

#include "Support/EventLoopWait.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine {
namespace {

constexpr auto kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr auto kDesktopPath = "/org/freedesktop/portal/desktop";

// A GlobalShortcuts portal that answers on its own thread (the grab's calls block the main
// thread) and records what it was asked.
class FakeShortcutsPortal : public QDBusVirtualObject {
public:
    std::atomic<std::uint32_t> bindResponse { 0 }; // 1: the user declined
    std::atomic<bool> hasInterface { true };

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            if (!hasInterface || message.arguments().value(0).toString() != QLatin1String(kShortcutsInterface)) {
                connection.send(message.createErrorReply(QDBusError::UnknownInterface, QStringLiteral("no such")));
                return true;
            }
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session")
            && member == QLatin1String("Close")) {
            QMutexLocker lock(&m_mutex);
            m_closed.append(message.path());
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != QLatin1String(kShortcutsInterface))
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().constLast());
        const QString sender = message.service().mid(1).replace(u'.', u'_');
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QVariantMap results;
        std::uint32_t response = 0;
        if (member == QLatin1String("CreateSession")) {
            const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                        .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            results.insert(QStringLiteral("session_handle"), session);
            QMutexLocker lock(&m_mutex);
            m_sessions.append(session);
        } else if (member == QLatin1String("BindShortcuts")) {
            QMutexLocker lock(&m_mutex);
            const QDBusArgument shortcuts = message.arguments().value(1).value<QDBusArgument>();
            shortcuts.beginArray();
            while (!shortcuts.atEnd()) {
                QString id;
                QVariantMap properties;
                shortcuts.beginStructure();
                shortcuts >> id >> properties;
                shortcuts.endStructure();
                m_bound.append(id + u'=' + properties.value(QStringLiteral("preferred_trigger")).toString());
            }
            shortcuts.endArray();
            response = bindResponse;
        }
        QDBusMessage answer = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        answer << response << results;
        connection.send(answer);
        return true;
    }

    QStringList sessions() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sessions;
    }
    QStringList bound() const
    {
        QMutexLocker lock(&m_mutex);
        return m_bound;
    }
    QStringList closed() const
    {
        QMutexLocker lock(&m_mutex);
        return m_closed;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_sessions; // guarded by m_mutex
    QStringList m_bound; // guarded by m_mutex
    QStringList m_closed; // guarded by m_mutex
};

class PortalStopChordGrabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_daemon.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
        m_portalThread.start();
        m_portal.moveToThread(&m_portalThread);
        m_portalBus
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_daemon.address(), portalName()));
        ASSERT_TRUE(m_portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        ASSERT_TRUE(
            m_portalBus->registerVirtualObject(QString::fromLatin1(kDesktopPath), &m_portal, QDBusConnection::SubPath));
        m_clientBus
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_daemon.address(), clientName()));
        ASSERT_TRUE(m_clientBus->isConnected());
    }
    void TearDown() override
    {
        if (m_portalBus)
            m_portalBus->unregisterObject(QString::fromLatin1(kDesktopPath), QDBusConnection::UnregisterTree);
        m_portalThread.quit();
        m_portalThread.wait();
        m_portalBus.reset();
        m_clientBus.reset();
        QDBusConnection::disconnectFromBus(portalName());
        QDBusConnection::disconnectFromBus(clientName());
    }

    static QString portalName() { return QStringLiteral("velotrine-test-shortcuts-portal"); }
    static QString clientName() { return QStringLiteral("velotrine-test-shortcuts-client"); }

    void activate(const QString& session, const QString& shortcut)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kDesktopPath), QString::fromLatin1(kShortcutsInterface), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << quint64(0) << QVariantMap();
        m_portalBus->send(signal);
    }

    // Signals travel through the daemon: a round trip after them has them delivered.
    void flush()
    {
        QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
        m_clientBus->call(ping);
        QCoreApplication::processEvents();
    }

    test::SessionBusDaemon m_daemon;
    QThread m_portalThread;
    FakeShortcutsPortal m_portal;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<QDBusConnection> m_clientBus;
};

TEST_F(PortalStopChordGrabTest, bindsCtrlShiftSAndStopsOnlyOnItsOwnSessionAndShortcut)
{
    PortalStopChordGrab grab(*m_clientBus);
    int stops = 0;
    ASSERT_TRUE(grab.arm([&] { ++stops; }));
    ASSERT_EQ(m_portal.sessions().size(), 1);
    EXPECT_EQ(m_portal.bound(), QStringList { QStringLiteral("stop-recording=CTRL+SHIFT+s") });
    const QString session = m_portal.sessions().constFirst();

    activate(session, QStringLiteral("something-else"));
    activate(QStringLiteral("/org/freedesktop/portal/desktop/session/other/x"), QStringLiteral("stop-recording"));
    flush();
    EXPECT_EQ(stops, 0) << "another shortcut or another session";
    activate(session, QStringLiteral("stop-recording"));
    EXPECT_TRUE(test::waitUntil([&] { return stops == 1; }));

    grab.disarm();
    EXPECT_TRUE(test::waitUntil([&] { return m_portal.closed() == QStringList { session }; }));
    activate(session, QStringLiteral("stop-recording"));
    flush();
    EXPECT_EQ(stops, 1) << "nothing after disarming";
}

TEST_F(PortalStopChordGrabTest, aDeclinedShortcutOrAMissingPortalLeavesTheChordUnwatched)
{
    m_portal.bindResponse = 1;
    PortalStopChordGrab declined(*m_clientBus);
    EXPECT_FALSE(declined.arm([] {}));
    ASSERT_EQ(m_portal.sessions().size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return m_portal.closed() == m_portal.sessions(); }))
        << "the half-made session is closed";

    m_portal.hasInterface = false;
    PortalStopChordGrab missing(*m_clientBus);
    EXPECT_FALSE(PortalStopChordGrab::isAvailable(*m_clientBus));
    EXPECT_FALSE(missing.arm([] {}));
    EXPECT_EQ(m_portal.sessions().size(), 1) << "no session is asked of a desktop without the portal";
}

} // namespace
} // namespace velotrine
