// A recording started and stopped from the bar, against a private Xvfb and a PulseAudio
// null sink, handed to the application as a new project.

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarRoundButton.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/X11DisplayOverride.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Capture/X11/X11ScreenImageGrabber.h"
#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class RealHost final : public RecordBarHost {
public:
    RealHost(RecordingSettingsStore& settings, RecordingController& controller)
        : m_settings(settings)
        , m_controller(controller)
    {
    }
    RecordingSettingsStore& recordingSettings() override { return m_settings; }
    RecordingController& ensureRecordingSession() override { return m_controller; }
    void dismissRecordingBar() override { ++dismissals; }
    void hideAppForActiveRecording() override { ++hides; }
    QCoro::Task<> openRecordingResult(RecordingResult result) override
    {
        opened.append(result);
        co_return;
    }
    void focusMainWindow() override { ++focuses; }

    int dismissals = 0, hides = 0, focuses = 0;
    QList<RecordingResult> opened;

private:
    RecordingSettingsStore& m_settings;
    RecordingController& m_controller;
};

TEST(RecordBarEndToEnd, ADisplayRecordingFromTheBarReachesTheApplicationAsAProject)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::X11DisplayOverride display(server.displayName());
    test::PulseTestServer sound;
    server.fillRoot(0x3060c0);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    RecordingSettingsStore settings(defaults);
    EditorSettingsStore editorSettings(defaults);
    RecordingConfiguration plan = settings.configuration();
    plan.mode = RecordingMode::display;
    plan.captureSystemAudio = sound.isRunning();
    plan.captureMicrophone = false;
    plan.captureWebcam = false;
    settings.setConfiguration(plan);

    RecordingServices services;
    services.capture = std::make_unique<CaptureSession>(CaptureBackend::platform());
    services.secondaryCapture = std::make_unique<CaptureSession>(CaptureBackend::platform());
    const QString projects = folder.filePath(QStringLiteral("Projects"));
    QDir().mkpath(projects);
    services.store = std::make_unique<PackageStoreRecordingAdapter>([projects] { return projects; });
    services.content = std::make_unique<X11ShareableContent>(server.displayName());
    services.screens = [] { return currentCaptureScreens(); };
    RecordingController recorder(settings, editorSettings, std::move(services));
    const auto host = std::make_shared<RealHost>(settings, recorder);

    RecordBarModel::Services barServices;
    barServices.host = host;
    const QByteArray name = server.displayName();
    barServices.displaySources.content = [name] { return X11ShareableContent(name).current(false, true); };
    barServices.displaySources.screens = [] { return currentCaptureScreens(); };
    barServices.displaySources.makeGrabber
        = [name]() -> std::unique_ptr<ScreenImageGrabber> { return X11ScreenImageGrabber::open(name); };
    auto* model = new RecordBarModel(std::move(barServices));
    RecordingFloatingBar bar(false, model);
    bar.resize(632, 600);
    bar.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->displayStore().displays().isEmpty(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model->displayStore().isLoading(); }, 30000));
    ASSERT_TRUE(settings.configuration().displayID) << "the refresh chose the display";

    RecordBarRecordControl* control = bar.rail()->recordControl();
    QTest::mouseClick(control->recordButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return recorder.phase().kind != RecordingController::Phase::Kind::idle; }, 30000));
    ASSERT_EQ(recorder.phase(), RecordingController::Phase::recording()) << recorder.phase().message.toStdString();
    EXPECT_EQ(host->hides, 1);
    EXPECT_FALSE(model->openPanel().has_value()) << "the bar collapsed";
    // Three seconds on the recording's own clock; a loaded machine may stop later, and the
    // movie is held to the time the recording ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.elapsed() >= 3; }, 60000));
    const double recordedSeconds = recorder.elapsed();
    QTest::mouseClick(control->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->opened.isEmpty(); }, 30000))
        << recorder.phase().message.toStdString();
    EXPECT_EQ(host->dismissals, 1);
    EXPECT_EQ(host->focuses, 1);

    const QString movie = QDir(host->opened.first().packageURL).filePath(QStringLiteral("Media/screen.mov"));
    const MediaAsset asset = FFmpegMediaProbe().probe(movie);
    ASSERT_NE(asset.firstTrack(MediaTrackKind::video), nullptr);
    EXPECT_NEAR(asset.durationSeconds, recordedSeconds, 0.5);
}

} // namespace
} // namespace velotrine
