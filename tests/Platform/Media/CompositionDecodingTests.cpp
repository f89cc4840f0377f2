#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

TimelineClip clipAt(ClipKind kind, double start, double duration, double sourceIn, double speed = 1)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = TrackKind::screen;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    clip.speed = speed;
    return clip;
}

// The screen track of a real recording, read back frame by frame as the export reads it:
// composition time -> source time -> the frame on screen at that source time.
TEST(CompositionDecoding, everyFrameOfTheScreenTrackComesFromWhereTheClipsSay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("screen.mp4"));
    TestPatternOptions options;
    options.durationSeconds = 4.0;
    writeTestPattern(path, options);

    const QList<TimelineClip> clips {
        clipAt(ClipKind::screenVideo, 0.5, 1.0, 2.0), // frames 60..89, after a held first frame
        clipAt(ClipKind::screenVideo, 1.5, 0.5, 1.0, 2.0), // frames 30, 32, ... at double speed
        clipAt(ClipKind::freezeFrame, 2.0, 0.5, 3.5), // frame 105 held
    };
    const FFmpegMediaProbe probe;
    Composition composition;
    const auto laid = TimelineCompositionBuilder::insertScreenVideo(composition, probe, path, clips, std::nullopt);
    const CompositionTrack& track = *composition.track(laid.trackId);
    EXPECT_EQ(laid.duration, compositionTicks(2.5));

    VideoFrameDecoder decoder(path);
    for (int frame = 0; frame < 75; ++frame) {
        const double t = frame / 30.0;
        int expected = 0;
        if (t >= 2.0)
            expected = 105;
        else if (t >= 1.5)
            expected = 30 + 2 * (frame - 45);
        else if (t >= 0.5)
            expected = 60 + (frame - 15);
        const auto position = track.sourcePositionAt(t);
        ASSERT_TRUE(position) << t;
        const auto decoded = decoder.frameAt(position->sourceSeconds, FrameSelection::atOrBefore);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(testPatternFrameIndex(decoded->image), expected) << "composition frame " << frame;
    }
}

} // namespace
} // namespace velotrine
