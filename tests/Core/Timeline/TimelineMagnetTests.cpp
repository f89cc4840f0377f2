#include "Core/Timeline/TimelineMagnet.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::timelineClip;
using test::zoomBlock;

double magnetStartOf(const TimelineDocument& timeline, int n) { return clipNamed(timeline.clips, n).start.seconds; }

QSet<QUuid> ids(std::initializer_list<int> numbers)
{
    QSet<QUuid> result;
    for (int n : numbers)
        result.insert(clipId(n));
    return result;
}

TEST(TimelineMagnet, magnetize_laysTheSpineEndToEndFromZero)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(2, 6, 3), numberedScreenClip(1, 2, 2) };
    TimelineCompositionBuilder::magnetize(timeline, {});
    EXPECT_EQ(magnetStartOf(timeline, 1), 0);
    EXPECT_EQ(magnetStartOf(timeline, 2), 2);
    EXPECT_EQ(timeline.clips[0].id, clipId(1)); // sorted by start afterwards
    EXPECT_EQ(clipNamed(timeline.clips, 2).duration.seconds, 3);
}

TEST(TimelineMagnet, magnetize_zeroLengthClipAdvancesByAMillisecondAndEqualStartsKeepArrayOrder)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(1, 3, 0), numberedScreenClip(2, 3, 2), numberedScreenClip(3, 1, 1),
        numberedScreenClip(4, 3, 1) };
    TimelineCompositionBuilder::magnetize(timeline, {});
    EXPECT_EQ(magnetStartOf(timeline, 3), 0);
    EXPECT_EQ(magnetStartOf(timeline, 1), 1);
    EXPECT_DOUBLE_EQ(magnetStartOf(timeline, 2), 1.001);
    EXPECT_DOUBLE_EQ(magnetStartOf(timeline, 4), 3.001);
}

TEST(TimelineMagnet, magnetize_carriesCaptureCompanionsWithinTheirMatchWindow)
{
    TimelineDocument timeline;
    timeline.clips
        = { numberedScreenClip(1, 10, 5), timelineClip(2, TrackKind::microphone, 10.05, 5.02), // within 0.08 s: follows
              timelineClip(3, TrackKind::camera, 10.08, 5), // 0.08 s away: stays
              timelineClip(4, TrackKind::systemAudio, 10, 5.1), // 0.1 s longer: stays
              timelineClip(5, TrackKind::music, 10, 5) }; // not a capture track
    TimelineCompositionBuilder::magnetize(timeline, {});
    EXPECT_EQ(magnetStartOf(timeline, 1), 0);
    EXPECT_EQ(magnetStartOf(timeline, 2), 0);
    EXPECT_EQ(clipNamed(timeline.clips, 2).duration.seconds, 5);
    EXPECT_EQ(magnetStartOf(timeline, 3), 10.08);
    EXPECT_EQ(magnetStartOf(timeline, 4), 10);
    EXPECT_EQ(magnetStartOf(timeline, 5), 10);
}

TEST(TimelineMagnet, magnetize_movesGroupMembersAndRehostsZooms)
{
    TimelineDocument timeline;
    TimelineClip group = timelineClip(2, TrackKind::screen, 8, 2, 0, ClipKind::group);
    TimelineClip member = timelineClip(3, TrackKind::overlays, 8.5, 1, 0, ClipKind::overlay);
    member.parentID = group.id;
    timeline.clips = { numberedScreenClip(1, 2, 4), group, member };
    timeline.zooms = { zoomBlock(1, 3, 5) };
    TimelineCompositionBuilder::magnetize(timeline, {});
    EXPECT_EQ(magnetStartOf(timeline, 2), 4);
    EXPECT_EQ(magnetStartOf(timeline, 3), 4.5);
    ASSERT_EQ(timeline.zooms.size(), 1);
    EXPECT_EQ(timeline.zooms[0].range.start.seconds, 1);
    EXPECT_EQ(timeline.zooms[0].range.end.seconds, 3);
}

TEST(TimelineMagnet, magnetize_tinyGroupMoveLeavesMembers)
{
    TimelineDocument timeline;
    TimelineClip group = timelineClip(2, TrackKind::screen, 4.00005, 2, 0, ClipKind::group);
    TimelineClip member = timelineClip(3, TrackKind::overlays, 4.5, 1, 0, ClipKind::overlay);
    member.parentID = group.id;
    timeline.clips = { numberedScreenClip(1, 0, 4), group, member };
    TimelineCompositionBuilder::magnetize(timeline, {});
    EXPECT_EQ(magnetStartOf(timeline, 2), 4);
    EXPECT_EQ(magnetStartOf(timeline, 3), 4.5);
}

TEST(TimelineMagnet, magnetize_carriesFollowTracksThroughTheRecording)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(1, 10, 10), timelineClip(2, TrackKind::overlays, 13, 2),
        timelineClip(3, TrackKind::captions, 13, 2) };
    TimelineCompositionBuilder::magnetize(timeline, { TrackKind::overlays });
    EXPECT_EQ(magnetStartOf(timeline, 2), 3);
    EXPECT_EQ(magnetStartOf(timeline, 3), 13); // not a follow track
}

TEST(TimelineMagnet, magnetizeSelection_packsEachChosenLaneOnce)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::music, 2, 2, 1), timelineClip(2, TrackKind::music, 6, 3, 1),
        timelineClip(3, TrackKind::music, 5, 1, 0), timelineClip(4, TrackKind::camera, 3, 1, 0),
        timelineClip(5, TrackKind::camera, 7, 1, 1), timelineClip(6, TrackKind::screen, 4, 1) };
    TimelineCompositionBuilder::magnetizeSelection(timeline, ids({ 1, 2, 4 }), {});
    EXPECT_EQ(magnetStartOf(timeline, 1), 0);
    EXPECT_EQ(magnetStartOf(timeline, 2), 2);
    EXPECT_EQ(magnetStartOf(timeline, 3), 5); // music lane 0 was not selected
    // Camera: all its lanes as one lane, each clip keeping its layer.
    EXPECT_EQ(magnetStartOf(timeline, 4), 0);
    EXPECT_EQ(magnetStartOf(timeline, 5), 1);
    EXPECT_EQ(clipNamed(timeline.clips, 5).layerIndex, 1);
    EXPECT_EQ(magnetStartOf(timeline, 6), 4); // the spine only moves when a screen clip is selected
}

TEST(TimelineMagnet, magnetizeSelection_withAScreenClipMovesCameraOnlyAsACompanion)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(1, 5, 4), timelineClip(2, TrackKind::camera, 5.02, 4),
        timelineClip(3, TrackKind::camera, 12, 1), timelineClip(4, TrackKind::screen, 20, 2, 1) };
    TimelineCompositionBuilder::magnetizeSelection(timeline, ids({ 1, 3, 4 }), {});
    EXPECT_EQ(magnetStartOf(timeline, 1), 0);
    EXPECT_EQ(magnetStartOf(timeline, 2), 0);
    EXPECT_EQ(magnetStartOf(timeline, 3), 12);
    EXPECT_EQ(magnetStartOf(timeline, 4), 20); // a screen clip above lane 0 is not packed
}

TEST(TimelineMagnet, magnetizeSelection_ignoresIdsOfNoTopLevelClip)
{
    TimelineDocument timeline;
    TimelineClip member = timelineClip(2, TrackKind::music, 5, 1);
    member.parentID = clipId(9);
    timeline.clips = { timelineClip(1, TrackKind::music, 3, 1), member };
    const TimelineDocument before = timeline;
    TimelineCompositionBuilder::magnetizeSelection(timeline, ids({ 2, 7 }), {});
    EXPECT_EQ(timeline, before); // nothing moved, not even sorted
}

TEST(TimelineMagnet, moveTriggersMainSpineMagnet_onlyForSpineClips)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(1, 0, 4), timelineClip(2, TrackKind::screen, 0, 4, 1),
        timelineClip(3, TrackKind::screen, 0, 4, 0, ClipKind::group) };
    EXPECT_TRUE(TimelineCompositionBuilder::moveTriggersMainSpineMagnet(ids({ 2, 1 }), timeline));
    EXPECT_FALSE(TimelineCompositionBuilder::moveTriggersMainSpineMagnet(ids({ 2, 3, 8 }), timeline));
    EXPECT_FALSE(TimelineCompositionBuilder::moveTriggersMainSpineMagnet({}, timeline));
}

} // namespace
} // namespace velotrine
