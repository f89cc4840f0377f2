#include "Platform/Media/CompositionVideoReader.h"

#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {
namespace {

// Each track shows a frame from its own start, its time on the stream mapped through the
// segment, to the next frame's start, so the span the reader gives around a time is exact at
// any frame rate, placement and speed; before the clip lies a gap, after it nothing changes.
TEST(CompositionVideoReader, theSpanAroundATimeRunsFromItsFramesStartToTheNextOnes)
{
    const struct {
        const char* name;
        int rate;
        int denominator;
        double placement; // seconds, rounded to the composition's ticks
        double speed;
    } cases[] = {
        { "25 fps", 25, 1, 0, 1 },
        { "29.97 fps", 30000, 1001, 0, 1 },
        { "30 fps placed at 0.013 s", 30, 1, 0.013, 1 },
        { "25 fps placed at 0.25 s, twice as fast", 25, 1, 0.25, 2 },
    };
    QTemporaryDir folder;
    const FFmpegMediaProbe probe;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString path = folder.filePath(QStringLiteral("%1.mp4").arg(testCase.name));
        TestPatternOptions options;
        options.durationSeconds = 1.0;
        options.size = QSize(96, 64);
        options.frameRate = testCase.rate;
        options.frameRateDenominator = testCase.denominator;
        writeTestPattern(path, options);
        const MediaAsset asset = probe.probe(path);
        const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
        ASSERT_NE(video, nullptr);
        const double fps = double(testCase.rate) / testCase.denominator;
        const double frames = std::round(fps);

        Composition composition;
        CompositionTrack& track = composition.addTrack(CompositionMediaType::video);
        const CompositionTicks at = compositionTicks(testCase.placement);
        const CompositionTimeRange source = compositionRange(0, frames / fps);
        track.insertTimeRange(path, video->streamIndex, source, at);
        const double start = compositionSeconds(at);
        const double length = frames / fps / testCase.speed;
        if (testCase.speed != 1)
            track.scaleTimeRange({ at, source.duration }, compositionTicks(length));
        const double end = compositionSeconds(track.end());

        CompositionVideoReader reader(composition);
        constexpr double kTolerance = VideoFrameDecoder::kTimeTolerance;
        const auto composed = [&](double streamSeconds) { return start + streamSeconds / testCase.speed; };
        // Off the boundaries, which fall on 1/1200-s steps.
        for (double t = 0.0003; t < end + 0.05; t += 1 / 240.0) {
            SCOPED_TRACE(t);
            const std::vector<CompositionSourceFrame> shown = reader.framesAt(t);
            if (t < start) {
                EXPECT_TRUE(shown.empty());
                EXPECT_DOUBLE_EQ(reader.shownSince(), 0);
                EXPECT_DOUBLE_EQ(reader.shownUntil(), start);
                continue;
            }
            if (t >= end) {
                EXPECT_TRUE(shown.empty());
                EXPECT_DOUBLE_EQ(reader.shownSince(), end);
                EXPECT_EQ(reader.shownUntil(), std::numeric_limits<double>::infinity());
                continue;
            }
            ASSERT_EQ(shown.size(), 1u);
            // The source range ends up to half a tick past the last frame, which holds there.
            const int frame
                = std::min(int(std::floor(((t - start) * testCase.speed + kTolerance) * fps + 1e-9)), int(frames) - 1);
            ASSERT_EQ(testPatternFrameIndex(shown.front().image), frame);
            EXPECT_NEAR(reader.shownSince(), std::max(start, composed(frame / fps - kTolerance)), 1e-9);
            const double next = frame + 1 < frames ? composed((frame + 1) / fps - kTolerance) : end;
            EXPECT_NEAR(reader.shownUntil(), std::min(next, end), 1e-9);
        }
    }
}

// Tracks decode on one thread each while their pixels a second fit the decoding's budget
// together, taken in track order; a track past it, and every track without a budget, takes
// the threads asked for.
TEST(CompositionVideoReader, smallSourcesDecodeOnOneThreadEachWithinTheirBudget)
{
    QTemporaryDir folder;
    const FFmpegMediaProbe probe;
    Composition composition;
    std::vector<int> tracks;
    for (const QSize size : { QSize(320, 240), QSize(320, 240), QSize(640, 480) }) {
        const QString path = folder.filePath(QStringLiteral("%1-%2.mp4").arg(tracks.size()).arg(size.width()));
        TestPatternOptions options;
        options.durationSeconds = 0.5;
        options.size = size;
        options.frameRate = 30;
        writeTestPattern(path, options);
        const MediaAsset asset = probe.probe(path);
        const MediaTrack* video = asset.firstTrack(MediaTrackKind::video);
        ASSERT_NE(video, nullptr);
        CompositionTrack& track = composition.addTrack(CompositionMediaType::video);
        track.insertTimeRange(path, video->streamIndex, compositionRange(0, 0.5), compositionTicks(0));
        tracks.push_back(track.trackId());
    }
    const double small = 320.0 * 240 * 30;
    const struct {
        const char* name;
        double budget;
        std::vector<int> threads;
    } cases[] = {
        { "both small ones, not the large one", 2 * small + 1000, { 1, 1, 4 } },
        { "exactly one small one", small, { 1, 4, 4 } },
        { "none without a budget", 0, { 4, 4, 4 } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CompositionVideoReader reader(composition, {}, CompositionVideoDecoding { 4, 0, false, testCase.budget });
        ASSERT_EQ(reader.framesAt(0.1).size(), 3u);
        for (std::size_t i = 0; i < tracks.size(); ++i)
            EXPECT_EQ(reader.decoderThreads(tracks[i]), testCase.threads[i]) << "track " << i;
    }
}

} // namespace
} // namespace velotrine
