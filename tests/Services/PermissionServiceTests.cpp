#include "Services/PermissionService.h"

#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Permissions/PermissionSystem.h"
#include "Services/FakeDesktopActions.h"
#include "Services/FakePermissionSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Pane = PermissionService::SettingsPane;
using namespace std::chrono_literals;

QStringList g_log;

void capturePermissionLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArray(context.category) == "com.quillhaven.Velotrine.Permissions")
        g_log.append(message);
}

using test::FakePermissionSystem;

class PermissionServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop = &test::FakeDesktopActions::install();
        m_desktop->launchable = { QStringLiteral("gnome-control-center") };
        m_system.defaults = &m_defaults;
        g_log.clear();
        m_previousHandler = qInstallMessageHandler(capturePermissionLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        DesktopActions::install(nullptr);
    }

    PermissionService makeService(const QString& desktop = QStringLiteral("ubuntu:GNOME"))
    {
        return PermissionService(
            m_system, m_defaults, [this](std::chrono::milliseconds ms) { m_sleeps.append(int(ms.count())); }, desktop);
    }
    QStringList launchedArguments() const
    {
        QStringList result;
        for (const auto& [program, arguments] : m_desktop->launched)
            result.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        return result;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    FakePermissionSystem m_system;
    QList<int> m_sleeps;
    test::FakeDesktopActions::State* m_desktop = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(PermissionServiceTest, workingCapture_returnsAfterOneProbe_andLogsOnlyTheProbe)
{
    PermissionService service = makeService();
    service.ensureScreenRecording();
    EXPECT_EQ(m_system.listings.size(), 1);
    EXPECT_TRUE(m_sleeps.isEmpty());
    EXPECT_EQ(g_log,
        QStringList {
            QStringLiteral("Screen probe OK — 1 displays, 3 windows (excludeDesktop=false, onScreenOnly=true)") });
}

TEST_F(PermissionServiceTest, probe_triesFourOptionPairsInOrder_andGivesTheLastError)
{
    m_system.failingListings = -1;
    PermissionService service = makeService();
    const auto error = service.screenCaptureProbeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->description(), QStringLiteral("refused 4"));
    const QList<QPair<bool, bool>> order { { false, true }, { true, true }, { false, false }, { true, false } };
    EXPECT_EQ(m_system.listings, order);
    EXPECT_EQ(g_log, QStringList { QStringLiteral("Screen probe failed: refused 4") });

    m_system.listings.clear();
    m_system.failingListings = 2;
    EXPECT_FALSE(service.screenCaptureProbeError());
    EXPECT_TRUE(g_log.last().endsWith(QStringLiteral("(excludeDesktop=false, onScreenOnly=false)")));
}

TEST_F(PermissionServiceTest, retrySchedule_waitsThenProbesUpToFiveTimes)
{
    PermissionService service = makeService();
    m_system.failingListings = -1;
    EXPECT_FALSE(service.hasWorkingScreenCapture(false));
    EXPECT_TRUE(m_sleeps.isEmpty());
    EXPECT_FALSE(service.hasWorkingScreenCapture(true));
    EXPECT_EQ(m_sleeps, (QList<int> { 250, 500, 900, 1500 }));
    EXPECT_EQ(m_system.listings.size(), 4 + 5 * 4);

    m_sleeps.clear();
    m_system.listings.clear();
    m_system.failingListings = 9; // the third probe's first listing succeeds
    EXPECT_TRUE(service.hasWorkingScreenCapture(true));
    EXPECT_EQ(m_sleeps, (QList<int> { 250, 500 }));
}

TEST_F(PermissionServiceTest, switchedOnButBroken_throwsTheBrokenMessage_withTheBuildTail)
{
    m_system.failingListings = -1;
    m_system.preflight = true;
    struct Case {
        QString path;
        QString tail;
    };
    const Case cases[] = {
        { QStringLiteral("/usr/bin/zephyrcut"),
            QStringLiteral(" Quit Zephyrcut with Ctrl+Q and open it again from your applications menu.") },
        { QStringLiteral("/home/me/zephyrcut/build/velotrine"),
            QStringLiteral(" You’re running a development build from its build folder — give that Zephyrcut build the "
                           "same access (or run the installed copy instead).") },
    };
    for (const Case& c : cases) {
        m_system.path = c.path;
        PermissionService service = makeService();
        try {
            service.ensureScreenRecording();
            FAIL() << "expected a failure";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::recordingFailed);
            EXPECT_TRUE(error.payload().startsWith(
                QStringLiteral("Screen Recording looks enabled, but this build can’t capture yet.")));
            EXPECT_TRUE(error.payload().endsWith(c.tail)) << error.payload().toStdString();
            EXPECT_EQ(error.payload(), service.brokenScreenCaptureMessage());
        }
    }
    EXPECT_EQ(m_system.screenRequests, 0);
    EXPECT_EQ(launchedArguments(),
        (QStringList {
            QStringLiteral("gnome-control-center sharing"), QStringLiteral("gnome-control-center sharing") }));
}

// Screen capture has two routes, an X11 display and the Wayland portal, and either can be
// the one missing: each text keeps its sentences, names what to do on both routes, and never
// says that Wayland cannot be recorded.
TEST_F(PermissionServiceTest, screenCaptureTexts_keepTheirSentences_andHoldOnBothRoutes)
{
    const auto broken = [this](const char* path) {
        m_system.path = QString::fromLatin1(path);
        return makeService().brokenScreenCaptureMessage();
    };
    struct Case {
        const char* name;
        QString text;
        QString begins;
        QString ends;
    };
    const Case cases[] = {
        { "permission",
            VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording).errorDescription(),
            QStringLiteral("Screen Recording permission is missing or not active for this Zephyrcut build. "),
            QStringLiteral(", then quit Zephyrcut (Ctrl+Q) and reopen.") },
        { "broken, installed", broken("/usr/bin/zephyrcut"),
            QStringLiteral("Screen Recording looks enabled, but this build can’t capture yet. "),
            QStringLiteral(" Quit Zephyrcut with Ctrl+Q and open it again from your applications menu.") },
        { "broken, development build", broken("/home/me/zephyrcut/build/velotrine"),
            QStringLiteral("Screen Recording looks enabled, but this build can’t capture yet. "),
            QStringLiteral(" You’re running a development build from its build folder — give that Zephyrcut build "
                           "the same access (or run the installed copy instead).") },
    };
    const QStringList falseClaims { QStringLiteral("cannot be recorded"), QStringLiteral("can’t be recorded"),
        QStringLiteral("not Wayland"), QStringLiteral("Wayland-only"), QStringLiteral("X11 session") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.text.startsWith(c.begins)) << c.text.toStdString();
        EXPECT_TRUE(c.text.endsWith(c.ends)) << c.text.toStdString();
        EXPECT_TRUE(c.text.contains(QStringLiteral("On X11"), Qt::CaseInsensitive)) << c.text.toStdString();
        EXPECT_TRUE(c.text.contains(QStringLiteral("On Wayland"), Qt::CaseInsensitive)) << c.text.toStdString();
        EXPECT_TRUE(c.text.contains(QStringLiteral("screen-sharing portal"))) << c.text.toStdString();
        for (const QString& claim : falseClaims)
            EXPECT_FALSE(c.text.contains(claim, Qt::CaseInsensitive)) << claim.toStdString();
        EXPECT_FALSE(c.text.contains(QStringLiteral("System Settings")));
        EXPECT_FALSE(c.text.contains(QStringLiteral("⌘")));
    }
}

TEST_F(PermissionServiceTest, firstRequest_setsThePreferenceFirst_andIsNeverRepeated)
{
    m_system.failingListings = -1;
    {
        PermissionService service = makeService();
        EXPECT_THROW(service.ensureScreenRecording(), VelotrineError);
        EXPECT_EQ(m_system.screenRequests, 1);
        EXPECT_TRUE(m_system.preferenceSetBeforeRequest);
        EXPECT_TRUE(service.didRequestScreenCaptureThisLaunch());
        // Initial check, then eight passes of 0.35 s and a retried probe.
        EXPECT_EQ(m_sleeps.size(), 4 + 8 * 5);
        EXPECT_EQ(m_sleeps.count(350), 8);
        EXPECT_TRUE(g_log.contains(QStringLiteral("Screen probe retry 8 failed")));
        EXPECT_TRUE(g_log.contains(QStringLiteral("Screen capture preflight=false requestedAlready=false")));
        try {
            service.ensureScreenRecording();
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error, VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording));
        }
        EXPECT_EQ(m_system.screenRequests, 1);
    }
    PermissionService nextLaunch = makeService();
    EXPECT_THROW(nextLaunch.ensureScreenRecording(), VelotrineError);
    EXPECT_EQ(m_system.screenRequests, 1);
    EXPECT_FALSE(nextLaunch.didRequestScreenCaptureThisLaunch());
    EXPECT_TRUE(g_log.contains(QStringLiteral("Screen capture preflight=false requestedAlready=true")));
    EXPECT_EQ(m_desktop->launched.size(), 3);
}

TEST_F(PermissionServiceTest, grantAfterTheRequest_returnsOnTheFirstPass)
{
    m_system.failingListings = -1;
    m_system.requestGrantsCapture = true;
    PermissionService service = makeService();
    service.ensureScreenRecording();
    EXPECT_EQ(m_sleeps.count(350), 1);
    EXPECT_TRUE(m_desktop->launched.isEmpty());
}

TEST_F(PermissionServiceTest, microphone_grantedByEitherSource_requestsOnlyWhenUndecided)
{
    PermissionService service = makeService();
    m_system.audio = CaptureAuthorization::denied;
    m_system.record = true;
    EXPECT_TRUE(service.ensureMicrophoneOptional());
    EXPECT_TRUE(service.snapshot().microphone);
    EXPECT_FALSE(service.snapshot().microphoneNeedsRepair);

    m_system.record = false;
    EXPECT_FALSE(service.ensureMicrophoneOptional());
    EXPECT_TRUE(service.snapshot().microphoneNeedsRepair);
    EXPECT_EQ(launchedArguments(), QStringList { QStringLiteral("gnome-control-center microphone") });
    EXPECT_TRUE(m_system.accessRequests.isEmpty());

    m_system.audio = CaptureAuthorization::notDetermined;
    m_system.audioRequestAnswer = true;
    EXPECT_TRUE(service.ensureMicrophoneOptional());
    EXPECT_EQ(m_system.accessRequests, QList<CaptureMedia> { CaptureMedia::audio });
    EXPECT_EQ(m_system.recordRequests, 1);
    EXPECT_EQ(m_desktop->activations, 1);
    EXPECT_TRUE(g_log.contains(QStringLiteral("Microphone requestAccess capture=true audioApp=false")));
    EXPECT_EQ(m_desktop->launched.size(), 1); // refused after a request opens nothing
    m_system.audioRequestAnswer = false;
    EXPECT_FALSE(service.ensureMicrophoneOptional());
    EXPECT_EQ(m_desktop->launched.size(), 1);
}

TEST_F(PermissionServiceTest, camera_throwsAfterOpeningSettings_unlessAuthorized)
{
    PermissionService service = makeService();
    service.ensureCamera();
    EXPECT_TRUE(g_log.contains(QStringLiteral("Camera authorization=3")));
    struct Case {
        CaptureAuthorization status;
        bool answer;
        bool passes;
    };
    const Case cases[] = {
        { CaptureAuthorization::notDetermined, true, true },
        { CaptureAuthorization::notDetermined, false, false },
        { CaptureAuthorization::denied, true, false },
        { CaptureAuthorization::restricted, true, false },
    };
    for (const Case& c : cases) {
        m_system.video = c.status;
        m_system.videoRequestAnswer = c.answer;
        m_desktop->launched.clear();
        EXPECT_EQ(service.ensureCameraOptional(), c.passes);
        EXPECT_EQ(m_desktop->launched.size(), c.passes ? 0 : 1);
    }
    EXPECT_TRUE(g_log.contains(QStringLiteral("Camera permission failed: Camera permission is required. Enable it in "
                                              "your desktop's Settings → Privacy → Camera.")));
    m_system.video = CaptureAuthorization::denied;
    EXPECT_THROW(service.ensureCamera(), VelotrineError);
}

TEST_F(PermissionServiceTest, accessibility_promptsOncePerLaunch_andNeverWithoutPrompt)
{
    PermissionService service = makeService();
    EXPECT_FALSE(service.ensureTypingCapturePermissions(false));
    EXPECT_TRUE(g_log.isEmpty());
    EXPECT_TRUE(m_desktop->launched.isEmpty());

    EXPECT_FALSE(service.ensureAccessibilityForTyping(true));
    EXPECT_EQ(m_system.prompts, 1);
    EXPECT_EQ(launchedArguments(), QStringList { QStringLiteral("gnome-control-center universal-access") });
    EXPECT_TRUE(service.didOpenAccessibilitySettingsThisLaunch());
    EXPECT_FALSE(service.ensureTypingCapturePermissions(true));
    EXPECT_EQ(m_system.prompts, 1);
    EXPECT_EQ(m_desktop->launched.size(), 1);
    EXPECT_EQ(g_log,
        (QStringList {
            QStringLiteral("Accessibility trusted=false"), QStringLiteral("Typing capture accessibility=false") }));

    m_system.trusted = true;
    const PermissionService::Snapshot trusted = service.snapshot();
    EXPECT_TRUE(trusted.accessibility);
    EXPECT_FALSE(trusted.accessibilityNeedsRelaunch);
    m_system.trusted = false;
    const PermissionService::Snapshot untrusted = service.snapshot();
    EXPECT_FALSE(untrusted.accessibility);
    EXPECT_TRUE(untrusted.accessibilityNeedsRelaunch);
}

TEST_F(PermissionServiceTest, settingsLinks_fallBackToTheSecond_andDoNothingOnUnknownDesktops)
{
    m_desktop->launchable.clear();
    PermissionService unknown = makeService(QStringLiteral("XFCE"));
    unknown.openAccessibilitySettings();
    EXPECT_TRUE(m_desktop->launched.isEmpty());
    EXPECT_FALSE(unknown.didOpenAccessibilitySettingsThisLaunch());

    PermissionService gnome = makeService();
    gnome.openMicrophoneSettings();
    EXPECT_EQ(launchedArguments(),
        (QStringList {
            QStringLiteral("gnome-control-center microphone"), QStringLiteral("gnome-control-center sound") }));

    using Command = PermissionService::SettingsCommand;
    EXPECT_EQ(PermissionService::settingsCommands(Pane::camera, QStringLiteral("KDE")),
        (QList<Command> { { QStringLiteral("systemsettings"), {} } }));
    EXPECT_EQ(PermissionService::settingsCommands(Pane::screenRecording, QStringLiteral("ubuntu:GNOME")).size(), 2);
    EXPECT_TRUE(PermissionService::settingsCommands(Pane::camera, QString()).isEmpty());
}

TEST_F(PermissionServiceTest, snapshot_flagsBrokenToggleAndRepairs)
{
    m_system.failingListings = -1;
    m_system.preflight = true;
    m_system.audio = CaptureAuthorization::restricted;
    m_system.video = CaptureAuthorization::denied;
    PermissionService service = makeService();
    PermissionService::Snapshot expected;
    expected.screenRecordingToggleOnButBroken = true;
    expected.accessibilityNeedsRelaunch = true;
    expected.cameraNeedsRepair = true;
    expected.microphoneMissing = true;
    EXPECT_EQ(service.snapshot(), expected);
    m_system.video = CaptureAuthorization::restricted;
    expected.cameraNeedsRepair = false;
    expected.cameraMissing = true;
    EXPECT_EQ(service.snapshot(), expected) << "no camera at all";
    m_system.audio = CaptureAuthorization::denied;
    expected.microphoneMissing = false;
    expected.microphoneNeedsRepair = true;
    EXPECT_EQ(service.snapshot(), expected) << "a microphone refused";
    EXPECT_TRUE(m_desktop->launched.isEmpty());
    EXPECT_TRUE(m_system.accessRequests.isEmpty());
}

} // namespace
} // namespace velotrine
