#include "Core/Media/Composition.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

const QString kFile = QStringLiteral("/media/screen.mov");

std::vector<CompositionTicks> targetDurations(const CompositionTrack& track)
{
    std::vector<CompositionTicks> result;
    for (const CompositionSegment& segment : track.segments())
        result.push_back(segment.targetDuration);
    return result;
}

TEST(CompositionTime, secondsBecomeTicksRoundedToNearest)
{
    EXPECT_EQ(compositionTicks(0.5), 300);
    EXPECT_EQ(compositionTicks(1.0 / 30), 20);
    EXPECT_EQ(compositionTicks(0.001), 1); // 0.6 tick
    EXPECT_EQ(compositionTicks(0.0008), 0); // 0.48 tick
    EXPECT_EQ(compositionTicks(-0.001), -1);
    EXPECT_EQ(compositionRange(0.001, 0.001), (CompositionTimeRange { 1, 0 })); // both ends rounded
}

TEST(Composition, tracksGetSequentialIds_andTheCompositionLastsAsLongAsItsLongestTrack)
{
    Composition composition;
    CompositionTrack& video = composition.addTrack(CompositionMediaType::video);
    CompositionTrack& audio = composition.addTrack(CompositionMediaType::audio);
    composition.addTrack(CompositionMediaType::audio);
    EXPECT_EQ(video.trackId(), 1);
    EXPECT_EQ(audio.trackId(), 2);
    EXPECT_EQ(composition.track(3)->mediaType(), CompositionMediaType::audio);
    EXPECT_EQ(composition.track(4), nullptr);
    EXPECT_EQ(composition.tracks(CompositionMediaType::audio).size(), 2u);

    video.insertTimeRange(kFile, 0, { 0, 600 }, 0);
    audio.insertTimeRange(kFile, 1, { 0, 900 }, 0);
    EXPECT_EQ(&video, composition.track(1)); // references survive adding tracks
    EXPECT_EQ(composition.duration(), 900);
}

TEST(CompositionTrack, insertPastTheEnd_padsWithAnEmptySegment)
{
    CompositionTrack track(1, CompositionMediaType::video);
    track.insertTimeRange(kFile, 0, { 1200, 600 }, 300);
    ASSERT_EQ(track.segments().size(), 2u);
    EXPECT_TRUE(track.segments()[0].isEmpty());
    EXPECT_EQ(track.segments()[0].targetDuration, 300);
    EXPECT_EQ(track.segments()[1], (CompositionSegment { kFile, 0, { 1200, 600 }, 600 }));
    EXPECT_EQ(track.end(), 900);
    EXPECT_EQ(track.segmentStarts(), (std::vector<CompositionTicks> { 0, 300 }));
}

TEST(CompositionTrack, insertInside_splitsTheSegmentAndShiftsLaterContent)
{
    CompositionTrack track(1, CompositionMediaType::audio);
    track.insertTimeRange(kFile, 0, { 0, 600 }, 0);
    track.insertTimeRange(kFile, 0, { 6000, 120 }, 200);
    ASSERT_EQ(track.segments().size(), 3u);
    EXPECT_EQ(track.segments()[0].source, (CompositionTimeRange { 0, 200 }));
    EXPECT_EQ(track.segments()[1].source, (CompositionTimeRange { 6000, 120 }));
    EXPECT_EQ(track.segments()[2].source, (CompositionTimeRange { 200, 400 }));
    EXPECT_EQ(track.segmentStarts(), (std::vector<CompositionTicks> { 0, 200, 320 }));
    EXPECT_EQ(track.end(), 720);

    // An empty range inserted at a boundary shifts what follows without splitting.
    track.insertEmptyTimeRange({ 320, 30 });
    EXPECT_EQ(track.segmentStarts(), (std::vector<CompositionTicks> { 0, 200, 320, 350 }));
    EXPECT_TRUE(track.segments()[2].isEmpty());
    EXPECT_EQ(track.end(), 750);
}

TEST(CompositionTrack, scaleTimeRange_rescalesTheRangeAndShiftsWhatFollows)
{
    CompositionTrack track(1, CompositionMediaType::video);
    track.insertTimeRange(kFile, 0, { 0, 4800 }, 0); // 8 s of source
    track.insertTimeRange(kFile, 0, { 9000, 600 }, 4800);
    track.scaleTimeRange({ 0, 4800 }, 2400); // played at speed 2
    EXPECT_EQ(targetDurations(track), (std::vector<CompositionTicks> { 2400, 600 }));
    EXPECT_EQ(track.segments()[0].source, (CompositionTimeRange { 0, 4800 }));
    EXPECT_EQ(track.end(), 3000);

    // Halfway through the scaled segment the source is 4 s in; empty segments map to nothing.
    const auto position = track.sourcePositionAt(2.0);
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->sourceSeconds, 4.0);
    EXPECT_EQ(position->segment, &track.segments()[0]);
    EXPECT_DOUBLE_EQ(track.sourcePositionAt(4.5)->sourceSeconds, 15.5);
    EXPECT_FALSE(track.sourcePositionAt(5.0)); // at the end
    EXPECT_FALSE(track.sourcePositionAt(-0.1));
}

TEST(CompositionTrack, scaleTimeRange_acrossSegmentBoundaries_keepsTheTotalExact)
{
    CompositionTrack track(1, CompositionMediaType::audio);
    for (int i = 0; i < 3; ++i)
        track.insertTimeRange(kFile, 0, { CompositionTicks(i) * 100, 100 }, CompositionTicks(i) * 100);
    track.insertEmptyTimeRange({ 300, 100 });
    // From the middle of the first segment into the middle of the empty one, 250 -> 500 ticks.
    track.scaleTimeRange({ 50, 300 }, 500);
    EXPECT_EQ(track.end(), 50 + 500 + 50);
    EXPECT_EQ(targetDurations(track), (std::vector<CompositionTicks> { 50, 83, 167, 167, 83, 50 }));
    // The split divides the source in proportion.
    EXPECT_EQ(track.segments()[0].source, (CompositionTimeRange { 0, 50 }));
    EXPECT_EQ(track.segments()[1].source, (CompositionTimeRange { 50, 50 }));
    EXPECT_TRUE(track.segments()[4].isEmpty());
    EXPECT_TRUE(track.segments()[5].isEmpty());
}

TEST(CompositionTrack, degenerateEditsChangeNothing)
{
    CompositionTrack track(1, CompositionMediaType::video);
    track.insertTimeRange(kFile, 0, { 0, 0 }, 0);
    track.insertEmptyTimeRange({ 0, -5 });
    EXPECT_TRUE(track.segments().empty());
    track.insertTimeRange(kFile, 0, { 0, 60 }, -10); // before 0 counts as 0
    EXPECT_EQ(track.segmentStarts(), (std::vector<CompositionTicks> { 0 }));
    const CompositionTrack before = track;
    track.scaleTimeRange({ 60, 100 }, 500); // entirely past the end
    track.scaleTimeRange({ 10, 0 }, 500);
    EXPECT_EQ(track, before);
}

TEST(CompositionTrack, heldFrameSegment_mapsItsWholeLengthIntoOneFrameOfSource)
{
    CompositionTrack track(1, CompositionMediaType::video);
    track.insertTimeRange(kFile, 0, { compositionTicks(12.0), 20 }, 0); // 1/30 s at 12 s
    track.scaleTimeRange({ 0, 20 }, 1800);
    for (double t : { 0.0, 1.5, 2.99 }) {
        const auto position = track.sourcePositionAt(t);
        ASSERT_TRUE(position);
        EXPECT_GE(position->sourceSeconds, 12.0);
        EXPECT_LT(position->sourceSeconds, 12.0 + 1.0 / 30);
    }
}

} // namespace
} // namespace velotrine
