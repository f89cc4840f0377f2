#include "Platform/Permissions/LinuxPermissionSystem.h"

#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"
#include "Platform/Capture/XvfbServer.h"
#include "Services/PermissionService.h"
#include "Support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pulse/def.h>

#include <cerrno>

namespace velotrine {
namespace {

using Node = LinuxPermissionSystem::CameraNode;

TEST(LinuxPermissionSystem, cameraNodes_grantOnAnOpenCaptureNode_denyOnRefusal)
{
    struct Case {
        QList<Node> nodes;
        CaptureAuthorization status;
    };
    const Case cases[] = {
        { {}, CaptureAuthorization::restricted },
        { { { ENOENT, false } }, CaptureAuthorization::restricted },
        { { { 0, false } }, CaptureAuthorization::restricted }, // a metadata node only
        { { { EACCES, false } }, CaptureAuthorization::denied },
        { { { EACCES, false }, { 0, true } }, CaptureAuthorization::authorized },
        { { { 0, false }, { EPERM, false } }, CaptureAuthorization::denied },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxPermissionSystem::cameraAuthorization(c.nodes), c.status);
}

TEST(LinuxPermissionSystem, soundServer_grantsAnInput_deniesARefusal_findsNoMicrophoneOtherwise)
{
    using Probe = LinuxPermissionSystem::SoundServerProbe;
    struct Case {
        const char* what;
        Probe probe;
        CaptureAuthorization status;
    };
    const Case cases[] = {
        { "an input device", { 0, 1 }, CaptureAuthorization::authorized },
        { "no input device, monitors only", { 0, 0 }, CaptureAuthorization::restricted },
        { "a server that refuses the user", { PA_ERR_ACCESS, 0 }, CaptureAuthorization::denied },
        { "no server", { PA_ERR_CONNECTIONREFUSED, 0 }, CaptureAuthorization::restricted },
        { "a server that does not answer in time", { PA_ERR_TIMEOUT, 0 }, CaptureAuthorization::restricted },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxPermissionSystem::microphoneAuthorization(c.probe), c.status) << c.what;
}

// A sound server whose only sources are the monitors of its outputs, as on a machine with no
// microphone: nothing is denied, and nothing asks for a repair.
TEST(LinuxPermissionSystem, aSoundServerWithMonitorsOnly_hasNoMicrophone_andNothingToRepair)
{
    struct Case {
        const char* what;
        bool inputSource;
        CaptureAuthorization status;
    };
    const Case cases[] = {
        { "no input device", false, CaptureAuthorization::restricted },
        { "an input device", true, CaptureAuthorization::authorized },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::PulseTestServer::Options options;
        options.playTone = false;
        options.microphone = false;
        options.inputSource = c.inputSource;
        test::PulseTestServer sound(options);
        if (!sound.isRunning())
            VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
        LinuxPermissionSystem system;
        EXPECT_EQ(system.authorizationStatus(CaptureMedia::audio), c.status);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
        PermissionService service(
            system, defaults, [](std::chrono::milliseconds) {}, QString());
        const PermissionService::Snapshot snapshot = service.snapshot();
        EXPECT_FALSE(snapshot.microphoneNeedsRepair);
        EXPECT_EQ(snapshot.microphoneMissing, !c.inputSource);
        EXPECT_EQ(snapshot.microphone, c.inputSource);
    }
}

TEST(LinuxPermissionSystem, waylandWithoutAPortal_screenIsDenied_namingWhatToInstall)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray session = qgetenv("XDG_SESSION_TYPE");
    qunsetenv("DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_SESSION_TYPE", "wayland");
    LinuxPermissionSystem system;
    EXPECT_FALSE(system.preflightScreenCapture());
    try {
        system.shareableContent(false, true);
        ADD_FAILURE() << "expected a failure";
    } catch (const SystemError& error) {
        EXPECT_EQ(error.domain(), QString::fromLatin1(PortalScreenCast::errorDomain));
        EXPECT_TRUE(error.description().contains(QStringLiteral("xdg-desktop-portal")));
    }
    if (session.isNull())
        qunsetenv("XDG_SESSION_TYPE");
    else
        qputenv("XDG_SESSION_TYPE", session);
    qputenv("DISPLAY", display);
    if (wayland.isNull())
        qunsetenv("WAYLAND_DISPLAY");
    else
        qputenv("WAYLAND_DISPLAY", wayland);
}

// Adds a null source (a microphone that hears silence) to the running sound server for the
// scope, so the machine has an input that is not a monitor.
class ScopedNullSource {
public:
    ScopedNullSource()
    {
        QProcess pactl;
        pactl.start(QStringLiteral("pactl"),
            { QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                QStringLiteral("source_name=velotrine_test_source") });
        if (pactl.waitForFinished(5000) && pactl.exitCode() == 0)
            m_module = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    }
    ~ScopedNullSource()
    {
        if (!m_module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), { QStringLiteral("unload-module"), m_module });
    }
    bool loaded() const { return !m_module.isEmpty(); }

private:
    QString m_module;
};

TEST(LinuxPermissionSystem, underXvfbAndPulse_snapshotGrantsScreenAccessibilityAndMicrophone)
{
    test::XvfbServer server(QSize(640, 480));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::ScopedEnvironment display("DISPLAY", server.displayName());
    test::PulseTestServer sound;
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    LinuxPermissionSystem system;
    int baseInputs = 0;
    try {
        baseInputs = LinuxPermissionSystem::pulseInputSourceCount();
    } catch (const SystemError&) {
        VELOTRINE_SKIP_WITHOUT("no PulseAudio server");
    }
    ScopedNullSource source;
    if (!source.loaded() && baseInputs == 0)
        VELOTRINE_SKIP_WITHOUT("cannot add a null source");

    const ShareableContent content = system.shareableContent(false, true);
    EXPECT_GE(content.displays, 1);

    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    PermissionService service(
        system, defaults, [](std::chrono::milliseconds) {}, QString());
    const PermissionService::Snapshot snapshot = service.snapshot();
    EXPECT_TRUE(snapshot.screenRecording);
    EXPECT_FALSE(snapshot.screenRecordingToggleOnButBroken);
    EXPECT_TRUE(snapshot.accessibility);
    EXPECT_TRUE(snapshot.microphone);
    EXPECT_FALSE(snapshot.microphoneNeedsRepair);
    // This machine has no camera; one with a capture node would report it.
    const bool hasCamera = system.authorizationStatus(CaptureMedia::video) == CaptureAuthorization::authorized;
    EXPECT_EQ(snapshot.camera, hasCamera);
    service.ensureScreenRecording();
}

TEST(LinuxPermissionSystem, monitorSourcesAlone_doNotCountAsAMicrophone)
{
    const auto nonMonitorSources = []() -> int {
        QProcess pactl;
        pactl.start(
            QStringLiteral("pactl"), { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources") });
        if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
            return -1;
        int count = 0;
        for (const QByteArray& line : pactl.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 1 && !fields[1].endsWith(".monitor"))
                ++count;
        }
        return count;
    };
    test::PulseTestServer sound;
    if (!sound.isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    try {
        // Compare only when the list held still.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int before = nonMonitorSources();
            if (before < 0)
                VELOTRINE_SKIP_WITHOUT("pactl unavailable");
            const int inputs = LinuxPermissionSystem::pulseInputSourceCount();
            if (nonMonitorSources() == before) {
                EXPECT_EQ(inputs, before);
                return;
            }
        }
        GTEST_SKIP() << "the source list kept changing";
    } catch (const SystemError&) {
        VELOTRINE_SKIP_WITHOUT("no PulseAudio server");
    }
}

} // namespace
} // namespace velotrine
