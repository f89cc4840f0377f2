#include "Core/Timeline/PlayheadPlacement.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using PlayheadPlacement::Range;
using test::timelineClip;

const QList<Range> kRanges { { 0, 5 }, { 8, 12 } };

struct ResolveCase {
    double requested;
    double pixelsPerSecond;
    double expected;
};

TEST(PlayheadPlacement, resolve_snapsInGapsAlwaysAndInsideClipsWithinEighteenPixels)
{
    const ResolveCase cases[] = {
        { 6.0, 60, 5.0 }, { 7.0, 60, 8.0 }, { 6.5, 60, 5.0 }, { 15.0, 60, 12.0 }, { 19.0, 60, 20.0 }, { 4.9, 100, 5.0 },
        { 4.7, 100, 4.7 }, { 0.1, 100, 0.0 }, { 5.0005, 100, 5.0 },
        { 2.0, 0.5, 0.0 }, // a limit of 18 s: the zoom counts as at least 1 px/s
        { -3.0, 100, 0.0 }, { 25.0, 100, 20.0 }, // clamped to the bounds first
    };
    for (const ResolveCase& c : cases)
        EXPECT_DOUBLE_EQ(PlayheadPlacement::resolve(c.requested, kRanges, 0, 20, c.pixelsPerSecond), c.expected)
            << c.requested << " at " << c.pixelsPerSecond;
}

TEST(PlayheadPlacement, resolve_withoutClipsReturnsTheClampedTime)
{
    EXPECT_EQ(PlayheadPlacement::resolve(7.3, {}, 0, 20, 60), 7.3);
    EXPECT_EQ(PlayheadPlacement::resolve(27, {}, 0, 20, 60), 20);
    EXPECT_EQ(PlayheadPlacement::resolve(-1, {}, 2, 20, 60), 2);
}

TEST(PlayheadPlacement, resolveInsert_appendsNearTheLaneEndAndElseResolves)
{
    const QList<Range> lane { { 10, 30 }, { 0, 4 } };
    const QList<Range> all { { 0, 4 }, { 10, 30 }, { 31, 40 } };
    EXPECT_EQ(PlayheadPlacement::resolveInsert(29.96, lane, all, 0, 60, 100), 30);
    EXPECT_EQ(PlayheadPlacement::resolveInsert(45, lane, all, 0, 60, 100), 30);
    // 29.9 is inside 10–30 and 0.1 s from its end, within the 0.18 s limit.
    EXPECT_EQ(PlayheadPlacement::resolveInsert(29.9, lane, all, 0, 60, 100), 30);
    EXPECT_EQ(PlayheadPlacement::resolveInsert(29.7, lane, all, 0, 60, 100), 29.7);
    // In the lane's gap: nearest lane edge, whatever other lanes hold.
    EXPECT_EQ(PlayheadPlacement::resolveInsert(8, lane, all, 0, 60, 100), 10);
    // An empty lane resolves against every clip.
    EXPECT_EQ(PlayheadPlacement::resolveInsert(30.6, {}, all, 0, 60, 100), 31);
    // The lower bound holds even for the appended end.
    EXPECT_EQ(PlayheadPlacement::resolveInsert(45, lane, all, 35, 60, 100), 35);
}

TEST(PlayheadPlacement, ranges_dropGroupMembersHiddenLanesAndSilentAudio)
{
    TimelineClip mutedMicrophone = timelineClip(1, TrackKind::microphone, 0, 1);
    mutedMicrophone.isMuted = true;
    TimelineClip silentSystem = timelineClip(2, TrackKind::systemAudio, 1, 1);
    silentSystem.volume = 0;
    TimelineClip mutedCamera = timelineClip(3, TrackKind::camera, 2, 1);
    mutedCamera.isMuted = true;
    TimelineClip member = timelineClip(4, TrackKind::overlays, 3, 1);
    member.parentID = test::clipId(9);
    TimelineClip quietMusic = timelineClip(5, TrackKind::music, 4, 1);
    quietMusic.volume = 0.0002;
    const TimelineClip hidden = timelineClip(6, TrackKind::captions, 5, 1, 2);

    TimelineDocument timeline;
    timeline.clips = { mutedMicrophone, silentSystem, mutedCamera, member, quietMusic, hidden };
    timeline.setLaneHidden(TimelineLane::of(TrackKind::captions, 2), true);
    EXPECT_EQ(PlayheadPlacement::ranges(timeline.clips, timeline), (QList<Range> { { 2, 3 }, { 4, 5 } }));
    EXPECT_EQ(PlayheadPlacement::trackRanges(TrackKind::microphone, timeline.clips), (QList<Range> { { 0, 1 } }));
    EXPECT_TRUE(PlayheadPlacement::trackRanges(TrackKind::overlays, timeline.clips).isEmpty());
}

} // namespace
} // namespace velotrine
