#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/PreviewChangeWatcher.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"
#include "Platform/Capture/Pulse/PulseAudioSource.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/PlaybackFixturePackage.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Utilities/HostClock.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

// The stage's parts over the real player, the real sound server (a null sink) and a package
// with a 3 s recording of coded frames and its 440 Hz system audio.
class PreviewStageEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isRunning())
            VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
        const QString package = folder.path();
        const VelotrineProject project = test::writePlaybackFixturePackage(package);
        inputs.packageURL = package;
        inputs.project = project;
        inputs.useOriginalPreview = true;
        connect();
    }

    void connect()
    {
        QObject::connect(&ticker, &QTimer::timeout, [this] { transport.tickPlaybackFrame(); });
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.start(16);
    }
    FFmpegPreviewMediaPlayer* player() { return static_cast<FFmpegPreviewMediaPlayer*>(state.player.get()); }

    test::PulseTestServer server { test::PulseTestServer::Options { true, false, 0.0 } };
    QTemporaryDir folder;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PreviewSessionWatch changes { session };
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    TimerSingleShotScheduler scheduler;
    PreviewLoader* loaderPointer = nullptr;
    PreviewTransport transport { state, session, inputs, clock, engine,
        { [this] { loaderPointer->performLoadPlayer(); }, [this] { loaderPointer->clearPlayerObservers(); },
            [this] { loaderPointer->cancelLoadDebounce(); } } };
    PreviewLoader loader { state, session, inputs, transport, clock, scheduler,
        { [] { return std::make_unique<FFmpegPreviewMediaPlayer>(); }, std::make_shared<FFmpegMediaProbe>(), {} } };
    PreviewChangeWatcher watcher { state, session, changes, inputs, transport, loader, clock };
    QTimer ticker;
};

TEST_F(PreviewStageEndToEndTest, loadsPlaysInStepWithTheClockAndShowsThePausedFrame)
{
    loaderPointer = &loader;
    watcher.appear();
    ASSERT_TRUE(test::waitUntil([&] { return player() && player()->hasCurrentItem() && !state.isLoadingPlayer; }));
    EXPECT_EQ(state.loadedPlayerTopology.isEmpty(), false);
    ASSERT_TRUE(test::waitUntil([&] { return player()->playsThroughSoundServer(); })); // the sound readied

    PreviewSessionEdits::setPlaying(session, true);
    double worst = 0;
    int frames = 0;
    // Right after each display frame, as the stage draws it.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++frames;
        worst = std::max(worst, std::abs(clock.seconds() - player()->currentTime()));
    });
    ASSERT_TRUE(test::waitUntil([&] { return frames > 20 && player()->currentTime() > 0.8; }));
    EXPECT_TRUE(player()->playsThroughSoundServer());
    EXPECT_LE(worst, 0.045);
    EXPECT_GT(player()->currentTime(), 0.8);

    PreviewSessionEdits::setPlaying(session, false);
    session.setPlayhead(2.0);
    EXPECT_TRUE(test::waitUntil([&] { return testPatternFrameIndex(player()->currentFrame()) == 60; }))
        << testPatternFrameIndex(player()->currentFrame());
}

// An overlay of coded frames over the whole recording and the whole canvas.
QUuid addCodedOverlay(PreviewPlayerInputs& inputs)
{
    TestPatternOptions pattern;
    pattern.durationSeconds = 3;
    pattern.size = QSize(640, 360);
    writeTestPattern(QDir(inputs.packageURL).filePath(QStringLiteral("Media/overlay.mov")), pattern);
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = QStringLiteral("Media/overlay.mov");
    media.width = pattern.size.width();
    media.height = pattern.size.height();
    media.duration = MediaTime(3);
    inputs.project->media.append(media);
    TimelineClip overlay = test::makeClip(TrackKind::overlays, ClipKind::broll, 0, 3);
    overlay.mediaID = media.id;
    overlay.transform.x = 0.5;
    overlay.transform.y = 0.5;
    overlay.transform.width = 1;
    overlay.transform.height = 1;
    inputs.project->timeline.clips.append(overlay);
    return overlay.id;
}

// The frame index the stage's last painted canvas shows (the overlay covers it).
int stageFrameIndex(const PreviewPlayer& stage)
{
    const QRectF fitted = stage.geometry().fitted;
    const QRectF placed = stage.canvasImageRect();
    const QImage& image = stage.canvasImage();
    if (image.isNull() || placed.isEmpty())
        return -1;
    const double scale = image.width() / placed.width();
    const QRectF canvas((fitted.topLeft() - placed.topLeft()) * scale, fitted.size() * scale);
    return testPatternFrameIndex(image.copy(canvas.toAlignedRect()));
}

TEST_F(PreviewStageEndToEndTest, pausedAndSentToTheStartTheStageShowsEveryTracksStartFrame)
{
    ticker.stop(); // the stage has its own transport and frame clock
    const QUuid overlay = addCodedOverlay(inputs);
    TimelineTestSession stageTestSession;
    EditorSession& stageSession = stageTestSession.session();
    PreviewPlayer stage { stageSession, EditorPreviewColumn::platformEnvironment() };
    stage.resize(800, 500);
    stage.setInputs(inputs);
    stage.show();
    auto stagePlayer = [&] { return static_cast<FFmpegPreviewMediaPlayer*>(stage.state().player.get()); };
    ASSERT_TRUE(test::waitUntil(
        [&] { return stagePlayer() && stagePlayer()->hasCurrentItem() && !stage.state().isLoadingPlayer; }));
    const PreviewPlayerItem& item = *stagePlayer()->currentItem();
    ASSERT_TRUE(item.overlayTrackIds.contains(overlay));
    auto shown = [&](int track) { return testPatternFrameIndex(stagePlayer()->currentFrames().value(track)); };
    const int overlayTrack = item.overlayTrackIds.value(overlay);

    PreviewSessionEdits::setPlaying(stageSession, true);
    ASSERT_TRUE(test::waitUntil([&] { return stageFrameIndex(stage) >= 20; })) << stageFrameIndex(stage);
    PreviewSessionEdits::setPlaying(stageSession, false);
    ASSERT_TRUE(test::waitUntil([&] { return stagePlayer()->rate() == 0; }));
    // Go to start once paused, then a click on the ruler: each paused seek shows its own frame.
    for (const auto& [seconds, frame] : { std::pair { 0.0, 0 }, std::pair { 2.0, 60 } }) {
        stageSession.setPlayhead(seconds);
        EXPECT_TRUE(test::waitUntil([&] {
            return shown(overlayTrack) == frame && shown(item.screenVideoTrackId) == frame;
        })) << seconds
            << ": " << shown(overlayTrack) << " " << shown(item.screenVideoTrackId);
        EXPECT_TRUE(test::waitUntil([&] { return stageFrameIndex(stage) == frame; }))
            << seconds << ": " << stageFrameIndex(stage);
    }
}

// Threads that keep every core busy while they live.
class BusyCores {
public:
    BusyCores()
    {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) { }
            });
    }
    ~BusyCores()
    {
        m_stop.store(true);
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_threads;
};

// A take with its microphone and system sound and a trimmed head, opened again and again (every
// other time with every core busy) and left alone: each time the stage shows the recording's
// frame at the playhead, not the background alone.
TEST_F(PreviewStageEndToEndTest, eachOpenShowsTheRecordingWithoutAnyInput)
{
    ticker.stop(); // each stage has its own transport
    TestPatternOptions sound;
    sound.durationSeconds = 3;
    sound.hasVideo = false;
    sound.audio = TestPatternAudio::aac;
    writeTestPattern(QDir(inputs.packageURL).filePath(QStringLiteral("Audio/microphone.m4a")), sound);
    MediaReference microphone;
    microphone.id = QUuid::createUuid();
    microphone.relativePath = QStringLiteral("Audio/microphone.m4a");
    inputs.project->media.append(microphone);
    TimelineClip& screen = inputs.project->timeline.clips.first();
    screen.sourceIn = MediaTime(0.5);
    screen.duration = MediaTime(2.5);
    TimelineClip voice = test::makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 2.5);
    voice.mediaID = microphone.id;
    voice.sourceIn = MediaTime(0.5);
    inputs.project->timeline.clips.append(voice);
    constexpr int kFrameAtTheHead = 15; // 0.5 s into the 30-fps recording

    for (int open = 0; open < 6; ++open) {
        SCOPED_TRACE(open);
        std::optional<BusyCores> busy;
        if (open % 2 == 1)
            busy.emplace();
        TimelineTestSession stageTestSession;
        PreviewPlayer stage { stageTestSession.session(), EditorPreviewColumn::platformEnvironment() };
        stage.resize(800, 500);
        stage.setInputs(inputs);
        stage.show();
        EXPECT_TRUE(test::waitUntil([&] { return stageFrameIndex(stage) == kFrameAtTheHead; }))
            << stageFrameIndex(stage);
    }
}

TEST_F(PreviewStageEndToEndTest, aFailedBuildPlaysThePictureSilently)
{
    loaderPointer = &loader;
    // A microphone clip whose media is not a sound file makes the build fail.
    MediaReference broken;
    broken.id = QUuid::createUuid();
    broken.relativePath = QStringLiteral("Audio/broken.m4a");
    QFile file(QDir(inputs.packageURL).filePath(broken.relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a sound file");
    file.close();
    TimelineClip microphone = test::makeClip(TrackKind::microphone, ClipKind::microphoneAudio, 0, 3);
    microphone.mediaID = broken.id;
    inputs.project->media.append(broken);
    inputs.project->timeline.clips.append(microphone);
    inputs.useOriginalPreview = false;

    watcher.appear();
    ASSERT_TRUE(test::waitUntil([&] { return player() && player()->hasCurrentItem() && !state.isLoadingPlayer; }));
    EXPECT_TRUE(player()->isMuted());
    EXPECT_EQ(player()->volume(), 0.0f);

    PulseAudioSource monitor(QByteArrayLiteral("capture_null.monitor"), QStringLiteral("Test monitor"),
        AudioCaptureFormat { 48000, 2 }, false);
    std::mutex mutex;
    double sum = 0;
    qint64 count = 0;
    monitor.start(
        [&](const float* samples, qsizetype frames, std::int64_t) {
            std::lock_guard lock(mutex);
            for (qsizetype i = 0; i < frames * 2; ++i)
                sum += double(samples[i]) * samples[i];
            count += frames * 2;
        },
        [](const QString&) {});
    PreviewSessionEdits::setPlaying(session, true);
    // Half a second of what the sink played.
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return count >= 48000;
    }));
    monitor.stop();
    EXPECT_GT(count, 0);
    EXPECT_LT(std::sqrt(sum / double(std::max<qint64>(count, 1))), 0.001);
}

} // namespace
} // namespace velotrine
