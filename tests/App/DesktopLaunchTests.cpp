#include "App/UpdatePrompt.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"

#include "AppStateTestHarness.h"
#include "Support/EventLoopWait.h"
#include "Support/SessionBusDaemon.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QDateTime>
#include <QProcess>

namespace velotrine::test {
namespace {

constexpr int kStartMs = 60000;

// The real application binary on a fresh profile, a private session bus and no screen
// (offscreen), started from a folder of the user's own projects.
class DesktopLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (m_bus.address().isEmpty())
            VELOTRINE_SKIP_WITHOUT("dbus-daemon is not installed or did not start");
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus.address());
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        m_environment.insert("HOME", m_home.path());
        m_environment.insert("XDG_CONFIG_HOME", m_home.filePath(".config"));
        m_environment.insert("XDG_DATA_HOME", m_home.filePath(".local/share"));
        m_environment.insert("XDG_CACHE_HOME", m_home.filePath(".cache"));
        m_environment.insert("QT_LOGGING_RULES", "com.quillhaven.Velotrine.Desktop.info=true");
        // Checked a moment ago: no start of this test reads the update feed.
        {
            UserDefaults defaults(m_home.filePath(".config/Velotrine/Velotrine.json"));
            defaults.setValue(QLatin1String(UpdatePrompt::kLastCheckKey), QDateTime::currentSecsSinceEpoch());
        }
        QDir(m_home.path()).mkpath("Work");
    }
    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(kStartMs);
        }
    }
    QString work(const QString& name) const { return m_home.filePath("Work/" + name); }
    QString package(const QString& name, const QString& title) const
    {
        QDir().mkpath(work(name));
        ProjectPackageStore::writeProjectAtomically(titledProject(title), work(name));
        return work(name);
    }
    void prepare(QProcess& process, const QStringList& arguments) const
    {
        process.setProgram(appPath());
        process.setArguments(arguments);
        process.setProcessEnvironment(m_environment);
        process.setWorkingDirectory(work(QString()));
    }
    // Waits until the first copy has written `line` to its console.
    bool firstSays(const QString& line)
    {
        return waitUntil(
                   [&] {
                       m_firstOutput += QString::fromUtf8(m_first.readAllStandardError());
                       return m_firstOutput.contains(line) || m_first.state() == QProcess::NotRunning;
                   },
                   kStartMs)
            && m_firstOutput.contains(line);
    }
    struct Finished {
        int exitCode = -1;
        QString output;
    };
    Finished runSecond(const QStringList& arguments, const QProcessEnvironment* environment = nullptr)
    {
        QProcess second;
        prepare(second, arguments);
        if (environment)
            second.setProcessEnvironment(*environment);
        second.start();
        if (!second.waitForFinished(kStartMs))
            return {};
        return { second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1,
            QString::fromUtf8(second.readAllStandardOutput() + second.readAllStandardError()) };
    }

    SessionBusDaemon m_bus;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QProcess m_first;
    QString m_firstOutput;
};

TEST_F(DesktopLaunch, packagesNamedOnTheCommandLineOpen_inTheOneRunningCopy)
{
    const QString demo = package("My Demo.zephyrcut", "Demo");
    const QString other = package("Other.zephyrcut", "Other");
    prepare(m_first, { "My Demo.zephyrcut" });
    m_first.start();
    ASSERT_TRUE(firstSays("Opened: " + demo)) << m_firstOutput.toStdString();

    // A second start hands its package over and ends at once, successfully.
    const Finished handedOver = runSecond({ "Other.zephyrcut/project.json" });
    EXPECT_EQ(handedOver.exitCode, 0) << handedOver.output.toStdString();
    EXPECT_TRUE(firstSays("Opened: " + other)) << m_firstOutput.toStdString();

    // Neither a folder that is no package nor a missing one opens; the running copy says why.
    EXPECT_EQ(runSecond({ "/etc" }).exitCode, 0);
    EXPECT_TRUE(firstSays("“/etc” is not a Zephyrcut project")) << m_firstOutput.toStdString();
    EXPECT_EQ(runSecond({ "missing.zephyrcut" }).exitCode, 0);
    EXPECT_TRUE(firstSays(work("missing.zephyrcut") + "” could not be found")) << m_firstOutput.toStdString();
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(DesktopLaunch, versionAndHelp_answerWithoutADisplayOrABus)
{
    QProcessEnvironment bare = m_environment;
    bare.insert("QT_QPA_PLATFORM", "xcb");
    bare.remove("DISPLAY");
    bare.remove("WAYLAND_DISPLAY");
    bare.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const Finished version = runSecond({ "--version" }, &bare);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, QStringLiteral("Zephyrcut " VELOTRINE_VERSION "\n"));
    const Finished help = runSecond({ "--help" }, &bare);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: velotrine [--record] [PROJECT.zephyrcut...]"))
        << help.output.toStdString();
    const Finished wrong = runSecond({ "--bogus" });
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.output.contains("unknown option “--bogus”")) << wrong.output.toStdString();
}

} // namespace
} // namespace velotrine::test
