#include "Platform/Media/FFmpegPreviewMediaPlayer.h"

#include "Platform/Capture/Pulse/PulseAudioSource.h"
#include "Platform/Capture/PulseTestServer.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/PreviewPlaybackPipeline.h"
#include "Platform/Media/TestPatternWriter.h"

#include "Core/Utilities/HostClock.h"

#include <QTemporaryDir>

#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace velotrine {
namespace {

// 3 s, 640x360, 30 fps with coded frame numbers and a 440 Hz tone; made once per run.
const QString& fixture()
{
    static QTemporaryDir* folder = new QTemporaryDir();
    static const QString path = [] {
        const QString file = folder->filePath(QStringLiteral("pattern.mp4"));
        TestPatternOptions options;
        options.durationSeconds = 3.0;
        options.size = QSize(640, 360);
        options.frameRate = 30;
        options.keyframeInterval = 30;
        options.audio = TestPatternAudio::aac;
        options.toneHz = 440;
        writeTestPattern(file, options);
        return file;
    }();
    return path;
}

PreviewPlayerItem fixtureItem() { return PreviewPlayerItem::plainFile(fixture(), FFmpegMediaProbe()); }

// Seeks and waits for the completion; returns whether it finished.
struct SeekResult {
    bool called = false;
    bool finished = false;
    int frameAtCompletion = -2;
};

std::shared_ptr<SeekResult> seek(FFmpegPreviewMediaPlayer& player, double seconds, double tolerance = 0)
{
    auto result = std::make_shared<SeekResult>();
    player.seek(seconds, tolerance, tolerance, [result, &player](bool finished) {
        result->called = true;
        result->finished = finished;
        result->frameAtCompletion = testPatternFrameIndex(player.currentFrame());
    });
    return result;
}

// A server address where nobody listens, so the player finds no sound server.
class NoSoundServer {
public:
    NoSoundServer()
        : m_had(qEnvironmentVariableIsSet("PULSE_SERVER"))
        , m_previous(qgetenv("PULSE_SERVER"))
    {
        qputenv("PULSE_SERVER", "unix:" + m_folder.filePath(QStringLiteral("nobody")).toUtf8());
    }
    ~NoSoundServer()
    {
        if (m_had)
            qputenv("PULSE_SERVER", m_previous);
        else
            qunsetenv("PULSE_SERVER");
    }

private:
    QTemporaryDir m_folder;
    bool m_had;
    QByteArray m_previous;
};

TEST(FFmpegPreviewMediaPlayerTest, anExactPausedSeekShowsItsFrameBeforeCompleting)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    EXPECT_DOUBLE_EQ(player.currentItemDuration(), 3.0);
    auto result = seek(player, 2.0);
    ASSERT_TRUE(test::waitUntil([&] { return result->called; }, 30000));
    EXPECT_TRUE(result->finished);
    EXPECT_EQ(result->frameAtCompletion, 60);
    EXPECT_DOUBLE_EQ(player.currentTime(), 2.0);
    EXPECT_EQ(player.currentFrame().format(), QImage::Format_ARGB32_Premultiplied);
}

// A second picture track sized on its own: paused, the frame on screen is decoded again at
// once within both that size and the maximum resolution, never larger than the file; the
// other track keeps the maximum; a new item forgets the sizes, as its tracks are its own.
TEST(FFmpegPreviewMediaPlayerTest, aTrackSizedOnItsOwnShowsItsFrameAtThatSizeAndTheOthersAsBefore)
{
    NoSoundServer noSound;
    PreviewPlayerItem item = fixtureItem();
    const MediaAsset asset = FFmpegMediaProbe().probe(fixture());
    const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
    ASSERT_NE(video, nullptr);
    CompositionTrack& overlay = item.composition.addTrack(CompositionMediaType::video);
    overlay.insertTimeRange(
        fixture(), video->streamIndex, compositionRange(video->startSeconds, video->durationSeconds), 0);
    const int overlayTrack = overlay.trackId();
    const int screenTrack = item.screenVideoTrackId;
    FFmpegPreviewMediaPlayer player;
    player.setPreferredMaximumResolution(QSize(480, 270));
    player.replaceCurrentItem(item);
    auto shown = seek(player, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return shown->called; }, 30000));

    const struct {
        QSize maximum;
        QSize asked;
        QSize expected;
    } cases[] = {
        { QSize(480, 270), QSize(128, 128), QSize(128, 72) },
        { QSize(480, 270), QSize(1024, 1024), QSize(480, 270) },
        { QSize(), QSize(2048, 2048), QSize(640, 360) },
        { QSize(), QSize(320, 320), QSize(320, 180) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.width());
        player.setPreferredMaximumResolution(c.maximum);
        player.setPreferredTrackResolutions({ { overlayTrack, c.asked } });
        const QSize screen = c.maximum.isEmpty() ? QSize(640, 360) : c.maximum;
        EXPECT_TRUE(test::waitUntil([&] {
            return player.currentFrames().value(overlayTrack).size() == c.expected
                && player.currentFrames().value(screenTrack).size() == screen;
        }));
        EXPECT_EQ(player.currentFrames().value(overlayTrack).size(), c.expected);
        EXPECT_EQ(testPatternFrameIndex(player.currentFrames().value(overlayTrack)), 30) << "the same frame";
        EXPECT_EQ(player.currentFrames().value(screenTrack).size(), screen);
    }
    player.replaceCurrentItem(item);
    EXPECT_TRUE(player.preferredTrackResolutions().isEmpty());
}

TEST(FFmpegPreviewMediaPlayerTest, aSeekWithinToleranceOfTheFrameOnScreenDecodesNothing)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    auto first = seek(player, 2.0);
    ASSERT_TRUE(test::waitUntil([&] { return first->called; }, 30000));
    const std::uint64_t presented = player.framesPresented();
    const std::uint64_t decodingSeeks = player.decodingSeeks();

    auto near = seek(player, 2.02, 0.05);
    ASSERT_TRUE(test::waitUntil([&] { return near->called; }, 30000));
    EXPECT_TRUE(near->finished);
    EXPECT_EQ(near->frameAtCompletion, 60);
    EXPECT_EQ(player.framesPresented(), presented);
    EXPECT_EQ(player.decodingSeeks(), decodingSeeks);
    EXPECT_DOUBLE_EQ(player.currentTime(), 2.02);
}

TEST(FFmpegPreviewMediaPlayerTest, aNewerSeekCancelsTheOneRunning)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    auto first = seek(player, 1.0);
    auto second = seek(player, 2.5);
    ASSERT_TRUE(test::waitUntil([&] { return first->called && second->called; }, 30000));
    EXPECT_FALSE(first->finished);
    EXPECT_TRUE(second->finished);
    EXPECT_EQ(second->frameAtCompletion, 75);
}

TEST(FFmpegPreviewMediaPlayerTest, replacingTheItemCompletesPendingSeeksWithFalse)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    auto pending = seek(player, 2.0);
    player.replaceCurrentItem(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return pending->called; }, 30000));
    EXPECT_FALSE(pending->finished);
    EXPECT_TRUE(std::isnan(player.currentTime()));
    EXPECT_TRUE(player.currentFrame().isNull());
}

TEST(FFmpegPreviewMediaPlayerTest, destroyingThePlayerCallsNoCompletion)
{
    NoSoundServer noSound;
    bool called = false;
    {
        FFmpegPreviewMediaPlayer player;
        player.replaceCurrentItem(fixtureItem());
        player.seek(2.0, 0, 0, [&](bool) { called = true; });
    }
    // Proves that no completion comes: a slow machine can only make it pass.
    test::runEventLoop(100);
    EXPECT_FALSE(called);
}

TEST(FFmpegPreviewMediaPlayerTest, withoutASoundServerItPlaysOnTheMonotonicClock)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    int frames = 0;
    QObject::connect(&player, &PreviewMediaPlayer::framesChanged, [&] { ++frames; });
    const double start = HostClock::now();
    player.playImmediately(1.0);
    // Half a second and ten frames, however long a loaded machine takes for the frames.
    EXPECT_TRUE(test::waitUntil([&] { return frames >= 10 && HostClock::now() - start >= 0.5; }, 30000));
    const double elapsed = HostClock::now() - start;
    EXPECT_FALSE(player.playsThroughSoundServer());
    EXPECT_NEAR(player.currentTime(), elapsed, 0.05);
    EXPECT_GE(frames, 10);
    EXPECT_NEAR(testPatternFrameIndex(player.currentFrame()), player.currentTime() * 30, 2);
}

// Playing, a stage paced to its ticks is shown the frame of a time ahead of the clock (the
// workers decoded it ahead), and it holds while the clock's own frames come in; a pause shows
// the clock's frame again.
TEST(FFmpegPreviewMediaPlayerTest, aPacedPictureIsTheFrameOfItsTimeUntilAPauseShowsTheClocksFrame)
{
    NoSoundServer noSound;
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    auto sought = seek(player, 0.5);
    ASSERT_TRUE(test::waitUntil([&] { return sought->called; }));
    player.playImmediately(1.0);
    double pacedTime = 0;
    int paced = -1;
    ASSERT_TRUE(test::waitUntil([&] {
        pacedTime = player.currentTime() + 1.5 / 30;
        player.presentFramesAt(pacedTime);
        paced = testPatternFrameIndex(player.currentFrame());
        return paced == int(std::floor(pacedTime * 30));
    }));
    ASSERT_TRUE(test::waitUntil([&] { return player.currentTime() > pacedTime + 0.1; }));
    EXPECT_EQ(testPatternFrameIndex(player.currentFrame()), paced);

    player.pause();
    const int clockFrame = int(std::floor(player.currentTime() * 30 + 1e-9));
    EXPECT_GT(clockFrame, paced);
    EXPECT_TRUE(test::waitUntil([&] { return testPatternFrameIndex(player.currentFrame()) == clockFrame; }));
}

struct Monitor {
    std::mutex mutex;
    std::vector<float> samples;

    double rms()
    {
        std::lock_guard lock(mutex);
        double sum = 0;
        for (float sample : samples)
            sum += double(sample) * sample;
        return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    }
};

// Records `seconds` of the null sink's monitor while the event loop runs.
double monitorRms(double seconds)
{
    PulseAudioSource source(QByteArrayLiteral("capture_null.monitor"), QStringLiteral("Test monitor"),
        AudioCaptureFormat { 48000, 2 }, false);
    Monitor monitor;
    source.start(
        [&](const float* interleaved, qsizetype frames, std::int64_t) {
            std::lock_guard lock(monitor.mutex);
            monitor.samples.insert(monitor.samples.end(), interleaved, interleaved + frames * 2);
        },
        [](const QString&) {});
    const std::size_t wanted = std::size_t(seconds * 48000) * 2;
    EXPECT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(monitor.mutex);
        return monitor.samples.size() >= wanted;
    })) << "the monitor recorded too little";
    source.stop();
    return monitor.rms();
}

class FFmpegPreviewMediaPlayerSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!server.isRunning())
            VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
        fixture();
    }
    test::PulseTestServer server { test::PulseTestServer::Options { true, false, 0.0 } };
};

TEST_F(FFmpegPreviewMediaPlayerSoundTest, theClockRunsOnAndTheSoundKeepsInStepWithIt)
{
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    auto at = seek(player, 0);
    ASSERT_TRUE(test::waitUntil([&] { return at->called && player.playsThroughSoundServer(); }));
    player.playImmediately(1.0);
    // Sampled on the way: the time only grows, however the server's time moves.
    double before = player.currentTime();
    bool neverBack = true;
    ASSERT_TRUE(test::waitUntil([&] {
        const double now = player.currentTime();
        neverBack = neverBack && now >= before;
        before = now;
        return now >= 1.0;
    }));
    EXPECT_TRUE(neverBack);
    EXPECT_TRUE(player.playsThroughSoundServer());
    // A busy machine can starve the stream or the server for a moment; the sound then comes
    // back in step, and the feed itself never fell behind.
    EXPECT_TRUE(test::waitUntil([&] {
        return std::abs(player.soundAheadSeconds()) <= PreviewPlaybackPipeline::kSoundInStep;
    })) << "ahead by "
        << player.soundAheadSeconds();
    EXPECT_EQ(player.soundShortfalls(), 0u) << "after " << player.soundUnderruns() << " underruns";
}

TEST_F(FFmpegPreviewMediaPlayerSoundTest, soundReachesTheSinkAndMuteSilencesIt)
{
    FFmpegPreviewMediaPlayer player;
    player.setPreferredForwardBufferDuration(1.5);
    player.replaceCurrentItem(fixtureItem());
    ASSERT_TRUE(test::waitUntil([&] { return player.playsThroughSoundServer(); }));
    player.playImmediately(1.0);
    ASSERT_TRUE(test::waitUntil([&] { return player.currentTime() >= 0.2; }));
    EXPECT_GT(monitorRms(0.5), 0.1);
    player.setMuted(true);
    // What the stream had buffered plays out: the server's latency, which nothing here reports.
    test::runEventLoop(200);
    EXPECT_LT(monitorRms(0.5), 0.001);
}

TEST_F(FFmpegPreviewMediaPlayerSoundTest, pausesAtTheEndOnce)
{
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    int ends = 0;
    QObject::connect(&player, &PreviewMediaPlayer::playedToEnd, [&] { ++ends; });
    auto at = seek(player, 2.4);
    ASSERT_TRUE(test::waitUntil([&] { return at->called; }, 30000));
    player.playImmediately(1.0);
    ASSERT_TRUE(test::waitUntil([&] { return ends > 0; }, 30000));
    // Proves that no second end comes: a slow machine can only make it pass.
    test::runEventLoop(200);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.rate(), 0.0);
    EXPECT_DOUBLE_EQ(player.currentTime(), player.currentItemDuration());
}

TEST(FFmpegPreviewMediaPlayerLostSoundTest, aServerThatGoesAwayMidPlayLeavesThePictureRunningWithANotice)
{
    auto server = std::make_unique<test::PulseTestServer>(test::PulseTestServer::Options { false, false, 0.0 });
    if (!server->isRunning())
        VELOTRINE_SKIP_WITHOUT("PulseAudio is not available");
    FFmpegPreviewMediaPlayer player;
    player.replaceCurrentItem(fixtureItem());
    int lost = 0;
    int frames = 0;
    QObject::connect(&player, &PreviewMediaPlayer::soundOutputLost, [&] { ++lost; });
    QObject::connect(&player, &PreviewMediaPlayer::framesChanged, [&] { ++frames; });
    ASSERT_TRUE(test::waitUntil([&] { return player.playsThroughSoundServer(); }));
    player.playImmediately(1.0);
    ASSERT_TRUE(test::waitUntil([&] { return player.currentTime() >= 0.3; }));
    server.reset();
    ASSERT_TRUE(test::waitUntil([&] { return lost > 0; }));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(player.playsThroughSoundServer());
    const double at = player.currentTime();
    const int framesAt = frames;
    EXPECT_TRUE(test::waitUntil([&] { return player.currentTime() >= at + 0.3 && frames >= framesAt + 3; }));
    EXPECT_EQ(player.rate(), 1.0);
}

} // namespace
} // namespace velotrine
