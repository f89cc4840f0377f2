// Runs inside its own session bus (CTest starts it under dbus-run-session) with a throwaway
// gnome-keyring in a temporary home, so no test touches a real keyring.
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Keychain/SecretServiceKeychain.h"
#include "Support/EventLoopWait.h"
#include "Support/LogCapture.h"
#include "Support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

constexpr const char* kSecretsService = "org.freedesktop.secrets";
constexpr const char* kPassword = "throwaway-keyring-password";
constexpr const char* kCollection = "/org/freedesktop/secrets/aliases/default";

// What the keyring holds for an account, as the desktop's own reader finds it; none when it
// finds nothing. QtKeychain files its items under "server" (the service) and "user" (the account).
std::optional<QString> lookup(const QString& account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        { "lookup", "server", QString::fromLatin1(VelotrineKeychain::kService), "user", account });
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QDBusMessage callSecrets(const QString& path, const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kSecretsService), path, interface, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
}

void lockKeyring()
{
    const QDBusMessage reply = callSecrets("/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
        { QVariant::fromValue(QList<QDBusObjectPath> { QDBusObjectPath(kCollection) }) });
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

// gnome-keyring's own unlock with the password, without a prompt.
void unlockKeyring()
{
    const QDBusMessage session = callSecrets("/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
        "OpenSession", { QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString())) });
    ASSERT_EQ(session.type(), QDBusMessage::ReplyMessage) << session.errorMessage().toStdString();
    const QDBusObjectPath sessionPath = session.arguments().value(1).value<QDBusObjectPath>();
    QDBusArgument secret;
    secret.beginStructure();
    secret << sessionPath << QByteArray() << QByteArray(kPassword) << QStringLiteral("text/plain");
    secret.endStructure();
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kSecretsService), "/org/freedesktop/secrets",
        "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword");
    call << QVariant::fromValue(QDBusObjectPath(kCollection)) << QVariant::fromValue(secret);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 30000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

class SecretServiceKeyring : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_home = new QTemporaryDir;
        for (const char* name : { "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
            qputenv(name, s_home->filePath(QString::fromLatin1(name)).toUtf8());
        for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR" })
            QDir().mkpath(qEnvironmentVariable(name));
        QFile::setPermissions(qEnvironmentVariable("XDG_RUNTIME_DIR"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The login keyring that --unlock makes is the default collection new items go to.
        test::writeFileBytes(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings/default"), "login");
        // No prompt can be shown: a locked keyring fails instead of waiting for a password.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
            || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty())
            return;
        s_daemon = new QProcess;
        s_daemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        s_daemon->start(QStringLiteral("gnome-keyring-daemon"),
            { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") });
        s_daemon->write(kPassword);
        s_daemon->closeWriteChannel();
        test::waitUntil(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    QString::fromLatin1(kSecretsService));
            },
            30000);
    }
    static void TearDownTestSuite()
    {
        if (s_daemon) {
            s_daemon->terminate();
            s_daemon->waitForFinished(10000);
        }
        delete s_daemon;
        s_daemon = nullptr;
        delete s_home;
    }
    void SetUp() override
    {
        const bool running = s_daemon
            && QDBusConnection::sessionBus().interface()->isServiceRegistered(QString::fromLatin1(kSecretsService));
        if (!running) {
            if (test::testServersRequired())
                FAIL() << "no Secret Service could be started (dbus-run-session, gnome-keyring-daemon, secret-tool)";
            GTEST_SKIP() << "no Secret Service (run under dbus-run-session with gnome-keyring installed)";
        }
    }

    void saveAndWait(ElevenLabsSettingsStore& store, const QString& draft)
    {
        store.setAPIKeyDraft(draft);
        store.saveAPIKey();
        ASSERT_TRUE(test::waitUntil([&] { return !store.isSavingKey(); }));
    }
    std::unique_ptr<ElevenLabsSettingsStore> loadedStore()
    {
        auto store = std::make_unique<ElevenLabsSettingsStore>(defaults, keychain);
        // A read that finds nothing changes nothing, so wait for the read itself.
        const QFuture<std::optional<QString>> read = keychain.get(QStringLiteral("elevenlabs"));
        EXPECT_TRUE(test::waitUntil([&] { return read.isFinished(); }));
        // The store's own read started first, so it has answered too once the events run.
        QCoreApplication::processEvents();
        return store;
    }

    QTemporaryDir folder;
    UserDefaults defaults { folder.filePath(QStringLiteral("defaults.json")) };
    SecretServiceKeychain keychain;

    static inline QTemporaryDir* s_home = nullptr;
    static inline QProcess* s_daemon = nullptr;
};

TEST_F(SecretServiceKeyring, aSavedKey_isStoredTrimmed_readBack_andRemovedWhenBlank)
{
    const test::LogCapture log;
    ElevenLabsSettingsStore store(defaults, keychain);
    saveAndWait(store, QStringLiteral("  sk-test  "));
    EXPECT_EQ(lookup(QStringLiteral("elevenlabs")), "sk-test");
    EXPECT_TRUE(store.hasAPIKey());
    EXPECT_EQ(store.apiKeyDraft(), "sk-test");

    const auto next = loadedStore();
    EXPECT_TRUE(next->hasAPIKey());
    EXPECT_EQ(next->apiKeyDraft(), "sk-test");

    saveAndWait(store, QStringLiteral("   "));
    EXPECT_EQ(lookup(QStringLiteral("elevenlabs")), std::nullopt);
    EXPECT_FALSE(store.hasAPIKey());
    EXPECT_TRUE(store.apiKeyDraft().isEmpty());

    EXPECT_FALSE(test::readFileBytes(defaults.filePath()).contains("sk-test"));
    EXPECT_FALSE(log.lines().join('\n').contains("sk-test"));
}

TEST_F(SecretServiceKeyring, aLockedKeyring_reportsTheFailedSave_andKeepsTheEarlierKey)
{
    const test::LogCapture log;
    ElevenLabsSettingsStore store(defaults, keychain);
    saveAndWait(store, QStringLiteral("sk-earlier"));
    ASSERT_EQ(lookup(QStringLiteral("elevenlabs")), "sk-earlier");

    lockKeyring();
    QStringList failures;
    QObject::connect(&store, &ElevenLabsSettingsStore::keySaveFailed, &store,
        [&](const QString& message) { failures.append(message); });
    saveAndWait(store, QStringLiteral("sk-replacement"));
    unlockKeyring();

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith("The key could not be saved to the keyring: "))
        << failures.front().toStdString();
    EXPECT_FALSE(failures.front().contains("sk-replacement"));
    EXPECT_EQ(store.resolvedAPIKey(), "sk-replacement") << "the typed key is still sent during this run";
    EXPECT_EQ(lookup(QStringLiteral("elevenlabs")), "sk-earlier");
    EXPECT_FALSE(log.lines().join('\n').contains("sk-"));
    saveAndWait(store, QString());
}

} // namespace
} // namespace velotrine
