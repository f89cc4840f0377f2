#include "Features/Editor/Playback/FramePacer.h"

#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QTemporaryDir>

#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace velotrine {
namespace {

// An overlay of coded frames played through the real player on the test's host time, each tick
// paced as the stage paces it and shown the frame the player presents then: at any frame rate
// and placement every tick shows the frame of its turn (so at the frame rate a new one each
// tick, at twice it each for two ticks), and a pause shows the clock's own frame. The ticks run
// a little late, as a timer's do; the times sit just after frame starts, where a set stamped
// late still shows the frame before.
TEST(PacedOverlayFrames, everyTickShowsTheFrameOfItsTurnAtAnyRateAndPlacement)
{
    const struct {
        const char* name;
        int rate;
        int denominator;
        double placement;
        double tickRate;
    } cases[] = {
        { "25 fps at 25 ticks a second", 25, 1, 0, 25 },
        { "25 fps at 50 ticks a second", 25, 1, 0, 50 },
        { "29.97 fps at 29.97 ticks a second", 30000, 1001, 0, 30000.0 / 1001 },
        { "29.97 fps at 59.94 ticks a second", 30000, 1001, 0, 60000.0 / 1001 },
        { "30 fps placed at 0.013 s at 30 ticks a second", 30, 1, 0.013, 30 },
        { "30 fps placed at 0.013 s at 60 ticks a second", 30, 1, 0.013, 60 },
    };
    constexpr double kLateMs[] = { 0.4, 2.5, 1.0, 3.5, 0.1, 2.0, 3.0, 0.6 };
    constexpr int kTicks = 60;
    QTemporaryDir folder;
    const FFmpegMediaProbe probe;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const double fps = double(testCase.rate) / testCase.denominator;
        const QString path
            = folder.filePath(QStringLiteral("overlay-%1-%2.mp4").arg(testCase.rate).arg(testCase.denominator));
        if (!QFileInfo::exists(path)) {
            TestPatternOptions options;
            options.durationSeconds = 3.5;
            options.size = QSize(96, 64);
            options.frameRate = testCase.rate;
            options.frameRateDenominator = testCase.denominator;
            writeTestPattern(path, options);
        }
        const MediaTrack* video = nullptr;
        const MediaAsset asset = probe.probe(path);
        video = asset.firstTrack(MediaTrackKind::video);
        ASSERT_NE(video, nullptr);
        PreviewPlayerItem item;
        CompositionTrack& track = item.composition.addTrack(CompositionMediaType::video);
        const CompositionTicks at = compositionTicks(testCase.placement);
        track.insertTimeRange(path, video->streamIndex, compositionRange(0, video->durationSeconds), at);
        item.screenVideoTrackId = track.trackId();
        const double start = compositionSeconds(at);
        // The frame the reader shows at composition time `t`.
        const auto frameAt
            = [&](double t) { return int(std::floor((t - start + VideoFrameDecoder::kTimeTolerance) * fps + 1e-9)); };
        // 1 ms into frame 4: the first tick's turn.
        const double first = start + 4 / fps - VideoFrameDecoder::kTimeTolerance + 0.001;

        std::atomic<double> host { 50.0 };
        FFmpegPreviewMediaPlayer player([&host] { return host.load(); });
        player.replaceCurrentItem(item);
        bool sought = false;
        player.seek(first, 0, 0, [&](bool) { sought = true; });
        ASSERT_TRUE(test::waitUntil([&] { return sought; }));
        player.playImmediately(1.0);
        const double playedAt = host.load();

        FramePacer pacer;
        std::vector<int> shown;
        std::vector<int> expected;
        for (int i = 0; i < kTicks; ++i) {
            const double late = kLateMs[std::size_t(i) % std::size(kLateMs)] / 1000.0;
            const double due = playedAt + i / testCase.tickRate;
            host.store(due + late);
            const double clock = player.currentTime();
            const double picture = pacer.pace(due + late, clock, fps, late);
            ASSERT_LE(picture, clock + 1e-9) << "tick " << i << " ran ahead of the clock";
            // The workers hand over the sets decoded ahead of the clock.
            ASSERT_TRUE(test::waitUntil([&] { return player.newestKeptSeconds() > picture; })) << "tick " << i;
            player.presentFramesAt(picture);
            shown.push_back(testPatternFrameIndex(player.currentFrame()));
            expected.push_back(frameAt(first + i / testCase.tickRate));
        }
        EXPECT_EQ(shown, expected);

        // Paused 1 ms into a frame, with later sets kept: that frame, exactly.
        const double pausedAt
            = start + (frameAt(player.currentTime()) + 3) / fps - VideoFrameDecoder::kTimeTolerance + 0.001;
        host.store(playedAt + (pausedAt - first));
        ASSERT_TRUE(test::waitUntil([&] { return player.newestKeptSeconds() > pausedAt; }));
        player.pause();
        EXPECT_TRUE(test::waitUntil([&] { return testPatternFrameIndex(player.currentFrame()) == frameAt(pausedAt); }))
            << "paused at frame " << frameAt(pausedAt) << ", shows " << testPatternFrameIndex(player.currentFrame());
    }
}

} // namespace
} // namespace velotrine
