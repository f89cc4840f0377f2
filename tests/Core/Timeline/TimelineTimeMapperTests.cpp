#include "Core/Timeline/TimelineTimeMapper.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

using test::numberedScreenClip;
using test::timelineClip;

struct SourceCase {
    double source;
    std::optional<double> timeline;
};

// sourceIn 10, start 2, duration 5, speed 2: the source window is 10…20.
TEST(TimelineTimeMapper, timelineTime_mapsThroughSpeedAndClampsIntoTheClip)
{
    const QList<TimelineClip> clips { numberedScreenClip(1, 2, 5, 10, 2) };
    const SourceCase cases[]
        = { { 14, 4 }, { 20, 7 }, { 20.0004, 7 }, { 9.9996, 2 }, { 21, std::nullopt }, { 9.99, std::nullopt } };
    for (const SourceCase& c : cases) {
        const std::optional<double> mapped = TimelineTimeMapper::timelineTime(c.source, clips);
        ASSERT_EQ(mapped.has_value(), c.timeline.has_value()) << c.source;
        if (mapped) {
            EXPECT_NEAR(*mapped, *c.timeline, 1e-9) << c.source;
        }
    }
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(4, clips), 14, 1e-9);
}

TEST(TimelineTimeMapper, reversedClip_mapsFromTheEndOfItsWindow)
{
    TimelineClip clip = numberedScreenClip(1, 2, 5, 10, 2);
    clip.isReversed = true;
    const QList<TimelineClip> clips { clip };
    EXPECT_NEAR(*TimelineTimeMapper::timelineTime(20, clips), 2, 1e-9);
    EXPECT_NEAR(*TimelineTimeMapper::timelineTime(10, clips), 7, 1e-9);
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(3, clips), 18, 1e-9);
}

TEST(TimelineTimeMapper, speedAtOrBelowZero_countsAsMinimumSpeed)
{
    for (double speed : { 0.0, -3.0 }) {
        const QList<TimelineClip> clips { numberedScreenClip(1, 0, 100, 0, speed) };
        EXPECT_NEAR(*TimelineTimeMapper::timelineTime(1, clips), 20, 1e-9) << speed;
        EXPECT_NEAR(*TimelineTimeMapper::sourceTime(40, clips), 2, 1e-9) << speed;
    }
}

TEST(TimelineTimeMapper, repeatedSourceMoment_usesTheClipEarliestOnTheTimeline)
{
    // Both clips show source 0…5; the later one on the timeline comes first in the array.
    const QList<TimelineClip> clips { numberedScreenClip(1, 10, 5), numberedScreenClip(2, 0, 5) };
    EXPECT_NEAR(*TimelineTimeMapper::timelineTime(3, clips), 3, 1e-9);
}

TEST(TimelineTimeMapper, onlyMainScreenClipsMap)
{
    const QList<TimelineClip> clips {
        timelineClip(1, TrackKind::screen, 0, 5, 1),
        timelineClip(2, TrackKind::screen, 0, 5, 0, ClipKind::group),
        timelineClip(3, TrackKind::camera, 0, 5),
    };
    EXPECT_FALSE(TimelineTimeMapper::timelineTime(2, clips));
    EXPECT_FALSE(TimelineTimeMapper::sourceTime(2, clips));
    EXPECT_FALSE(TimelineTimeMapper::timelineTime(0, {}));
    EXPECT_FALSE(TimelineTimeMapper::sourceTime(0, {}));
}

TEST(TimelineTimeMapper, sourceTime_isNothingInGapsAndTheEarlierClipAnswersAtACut)
{
    // 0…5 shows source 0…5; 5…8 shows source 20…23; a gap until 10; 10…12 shows source 30…32.
    const QList<TimelineClip> clips { numberedScreenClip(3, 10, 2, 30), numberedScreenClip(2, 5, 3, 20),
        numberedScreenClip(1, 0, 5, 0) };
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(5, clips), 5, 1e-9);
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(5.1, clips), 20.1, 1e-9);
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(8.0004, clips), 23, 1e-9);
    EXPECT_FALSE(TimelineTimeMapper::sourceTime(9, clips));
    EXPECT_FALSE(TimelineTimeMapper::sourceTime(-0.01, clips));
    EXPECT_FALSE(TimelineTimeMapper::sourceTime(12.01, clips));
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(11, clips), 31, 1e-9);
    // A source moment cut out of the timeline has no timeline time.
    EXPECT_FALSE(TimelineTimeMapper::timelineTime(10, clips));
    EXPECT_NEAR(*TimelineTimeMapper::timelineTime(21, clips), 6, 1e-9);
}

TEST(TimelineTimeMapper, freezeFrame_showsItsInPointAcrossItsSpan)
{
    TimelineClip freeze = numberedScreenClip(1, 4, 2, 7);
    freeze.kind = ClipKind::freezeFrame;
    EXPECT_NEAR(*TimelineTimeMapper::sourceTime(5.5, { freeze }), 7, 1e-9);
}

TEST(TimelineTimeMapper, mainSpine_sortsStablyByStart)
{
    const TimelineTimeMapper::MainSpine spine({ numberedScreenClip(1, 5, 1), timelineClip(9, TrackKind::music, 0, 1),
        numberedScreenClip(2, 0, 1), numberedScreenClip(3, 5, 2) });
    ASSERT_EQ(spine.clips().size(), 3);
    EXPECT_EQ(spine.clips()[0].id, test::clipId(2));
    EXPECT_EQ(spine.clips()[1].id, test::clipId(1));
    EXPECT_EQ(spine.clips()[2].id, test::clipId(3));
}

} // namespace
} // namespace velotrine
