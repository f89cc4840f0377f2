#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewChangeWatcher.h"
#include "Features/Editor/Preview/PreviewLoader.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Platform/Capture/Pulse/PulseAudioSource.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"
#include "Support/PlaybackFixturePackage.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Core/Utilities/HostClock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

namespace velotrine {
namespace {

// The stage's parts over the real player, the real sound server (a null sink) and a package
// with a 3 s recording of coded frames and its 440 Hz system audio.
class PreviewStageEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isRunning())
            GTEST_SKIP() << "PulseAudio is not available";
        const QString package = folder.path();
        const VelotrineProject project = test::writePlaybackFixturePackage(package);
        inputs.packagePath = package;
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
    PlayheadClock clock;
    PlaybackEngine engine { clock };
    PreviewPlayerState state;
    PreviewBindings bindings;
    PreviewPlayerInputs inputs;
    TimerSingleShotScheduler scheduler;
    PreviewLoader* loaderPointer = nullptr;
    PreviewTransport transport { state, bindings, inputs, clock, engine,
        { [this] { loaderPointer->performLoadPlayer(); }, [this] { loaderPointer->clearPlayerObservers(); },
            [this] { loaderPointer->cancelLoadDebounce(); } } };
    PreviewLoader loader { state, bindings, inputs, transport, clock, scheduler,
        { [] { return std::make_unique<FFmpegPreviewMediaPlayer>(); }, std::make_shared<FFmpegMediaProbe>(), {} } };
    PreviewChangeWatcher watcher { state, bindings, inputs, transport, loader, clock };
    QTimer ticker;
};

TEST_F(PreviewStageEndToEndTest, loadsPlaysInStepWithTheClockAndShowsThePausedFrame)
{
    loaderPointer = &loader;
    watcher.appear();
    ASSERT_TRUE(test::waitUntil([&] { return player() && player()->hasCurrentItem() && !state.isLoadingPlayer; }));
    EXPECT_EQ(state.loadedPlayerTopology.isEmpty(), false);
    test::runEventLoop(300); // the sound readied

    bindings.setPlaying(true);
    double worst = 0;
    int frames = 0;
    // Right after each display frame, as the stage draws it.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++frames;
        worst = std::max(worst, std::abs(clock.seconds() - player()->currentTime()));
    });
    test::runEventLoop(1000);
    EXPECT_GT(frames, 20);
    EXPECT_TRUE(player()->playsThroughSoundServer());
    EXPECT_LE(worst, 0.045);
    EXPECT_GT(player()->currentTime(), 0.8);

    bindings.setPlaying(false);
    bindings.setPlayhead(MediaTime(2.0));
    EXPECT_TRUE(test::waitUntil([&] { return testPatternFrameIndex(player()->currentFrame()) == 60; }))
        << testPatternFrameIndex(player()->currentFrame());
}

TEST_F(PreviewStageEndToEndTest, aFailedBuildPlaysThePictureSilently)
{
    loaderPointer = &loader;
    // A microphone clip whose media is not a sound file makes the build fail.
    MediaReference broken;
    broken.id = QUuid::createUuid();
    broken.relativePath = QStringLiteral("Audio/broken.m4a");
    QFile file(QDir(inputs.packagePath).filePath(broken.relativePath));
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
    bindings.setPlaying(true);
    test::runEventLoop(700);
    monitor.stop();
    EXPECT_GT(count, 0);
    EXPECT_LT(std::sqrt(sum / double(std::max<qint64>(count, 1))), 0.001);
}

} // namespace
} // namespace velotrine
