// The desktop's appearance settings read from a Settings portal of our own on a private bus:
// the first answer through either version's method, then the changes the portal announces.

#include "App/DesignSystem/PortalAppearanceSetting.h"
#include "App/DesignSystem/SystemContrast.h"

#include "Support/EventLoopWait.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine {
namespace {

constexpr auto kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr auto kDesktopPath = "/org/freedesktop/portal/desktop";
constexpr auto kAppearance = "org.freedesktop.appearance";

// A Settings portal with one appearance number, answering on its own thread (the reader's
// call blocks the main thread); `readOne` off makes it an older portal with only Read.
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    std::atomic<bool> readOne { true };
    std::atomic<uint> contrast { 1 };

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(kSettingsInterface))
            return false;
        const bool one = message.member() == QLatin1String("ReadOne");
        if ((one && !readOne) || (!one && message.member() != QLatin1String("Read"))) {
            connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no such")));
            return true;
        }
        const QVariantList arguments = message.arguments();
        if (arguments.value(0).toString() != QLatin1String(kAppearance)
            || arguments.value(1).toString() != QLatin1String("contrast")) {
            connection.send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such setting")));
            return true;
        }
        // Read wraps the value in one more variant than ReadOne.
        QVariant value = QVariant::fromValue(uint(contrast));
        if (!one)
            value = QVariant::fromValue(QDBusVariant(value));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        return true;
    }
};

class PortalAppearanceSettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_daemon.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
        m_portalThread.start();
        m_portal.moveToThread(&m_portalThread);
        m_portalBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_daemon.address(), QStringLiteral("velotrine-test-settings-portal")));
        m_clientBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_daemon.address(), QStringLiteral("velotrine-test-settings-client")));
        ASSERT_TRUE(m_clientBus->isConnected());
    }
    void TearDown() override
    {
        if (m_portalBus)
            m_portalBus->unregisterObject(QString::fromLatin1(kDesktopPath));
        m_portalThread.quit();
        m_portalThread.wait();
        m_portalBus.reset();
        m_clientBus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("velotrine-test-settings-portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("velotrine-test-settings-client"));
    }

    void startPortal()
    {
        ASSERT_TRUE(m_portalBus->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
        ASSERT_TRUE(m_portalBus->registerVirtualObject(QString::fromLatin1(kDesktopPath), &m_portal));
    }

    void announce(const char* group, const char* key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kDesktopPath),
            QString::fromLatin1(kSettingsInterface), QStringLiteral("SettingChanged"));
        signal << QString::fromLatin1(group) << QString::fromLatin1(key)
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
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
    FakeSettingsPortal m_portal;
    std::unique_ptr<QDBusConnection> m_portalBus;
    std::unique_ptr<QDBusConnection> m_clientBus;
};

TEST_F(PortalAppearanceSettingTest, readsTheFirstValueThroughEitherVersionOrNoneWithoutAPortal)
{
    {
        // (A call to a bus without the portal would start the installed one.)
        const QString name = QStringLiteral("velotrine-test-settings-unconnected");
        PortalAppearanceSetting nobody(QStringLiteral("contrast"),
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), name));
        EXPECT_EQ(nobody.value(), std::nullopt) << "no session bus";
        QDBusConnection::disconnectFromBus(name);
    }
    startPortal();
    struct Case {
        bool readOne;
        uint contrast;
    };
    for (const Case c : { Case { true, 1 }, Case { false, 1 }, Case { true, 0 }, Case { false, 0 } }) {
        m_portal.readOne = c.readOne;
        m_portal.contrast = c.contrast;
        PortalAppearanceSetting setting(QStringLiteral("contrast"), *m_clientBus);
        EXPECT_EQ(setting.value(), c.contrast) << (c.readOne ? "ReadOne" : "Read");
    }
    PortalAppearanceSetting unknown(QStringLiteral("accent-color"), *m_clientBus);
    EXPECT_EQ(unknown.value(), std::nullopt) << "a setting the portal does not have";
}

TEST_F(PortalAppearanceSettingTest, followsOnlyItsOwnKeyOfTheAppearanceGroup)
{
    startPortal();
    m_portal.contrast = 0;
    PortalAppearanceSetting setting(QStringLiteral("contrast"), *m_clientBus);
    ASSERT_EQ(setting.value(), 0u);
    QSignalSpy changed(&setting, &PortalAppearanceSetting::valueChanged);
    announce(kAppearance, "color-scheme", 1);
    announce("org.gnome.desktop.interface", "contrast", 1);
    flush();
    EXPECT_EQ(changed.count(), 0) << "another key or another group";
    EXPECT_EQ(setting.value(), 0u);
    announce(kAppearance, "contrast", 1);
    ASSERT_TRUE(test::waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(changed.first().first().toUInt(), 1u);
    EXPECT_EQ(setting.value(), 1u);
}

TEST(SystemContrast, onlyOneAsksForHigherContrastAndAChangeIsAnnouncedOnce)
{
    EXPECT_TRUE(SystemContrast::isHigherContrast(1));
    EXPECT_FALSE(SystemContrast::isHigherContrast(0));
    EXPECT_FALSE(SystemContrast::isHigherContrast(2));
    SystemContrast& contrast = SystemContrast::instance();
    const bool before = contrast.prefersHigherContrast();
    QSignalSpy changed(&contrast, &SystemContrast::changed);
    contrast.setHigherContrast(!before);
    contrast.setHigherContrast(!before);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(contrast.prefersHigherContrast(), !before);
    contrast.setHigherContrast(before);
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace velotrine
