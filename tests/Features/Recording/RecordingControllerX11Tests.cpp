// The whole screen road, from the start to a playable movie, against a private Xvfb.

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/X11DisplayOverride.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/X11/X11ShareableContent.h"
#include "Platform/Capture/XvfbServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(RecordingControllerX11, aRealStartAndStopLeaveAPlayableScreenMovie)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::X11DisplayOverride display(server.displayName());
    server.fillRoot(0x3060c0);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    RecordingSettingsStore settings(defaults);
    EditorSettingsStore editorSettings(defaults);
    RecordingConfiguration plan = settings.configuration();
    plan.mode = RecordingMode::display;
    plan.captureSystemAudio = false;
    plan.captureMicrophone = false;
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

    recorder.startFlow();
    ASSERT_EQ(recorder.phase(), RecordingController::Phase::recording()) << recorder.phase().message.toStdString();
    // A take of more than half a second on the recorder's own clock.
    ASSERT_TRUE(test::waitUntil([&] { return recorder.elapsed() > 0.7; }));
    QFuture<std::optional<RecordingResult>> stopped = recorder.stop();
    ASSERT_TRUE(test::waitUntil([&] { return stopped.isFinished(); }));
    ASSERT_TRUE(stopped.result()) << recorder.phase().message.toStdString();
    EXPECT_EQ(recorder.phase(), RecordingController::Phase::idle());

    const QString movie = QDir(stopped.result()->packageURL).filePath(QStringLiteral("Media/screen.mov"));
    const MediaAsset asset = FFmpegMediaProbe().probe(movie);
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->naturalSize, QSize(1280, 720));
    EXPECT_GT(asset.durationSeconds, 0.5);
}

} // namespace
} // namespace velotrine
