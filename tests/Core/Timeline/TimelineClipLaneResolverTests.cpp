#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::timelineClip;

std::int64_t laneOf(const TimelineDocument& timeline, int n) { return clipNamed(timeline.clips, n).layerIndex; }
double startOf(const TimelineDocument& timeline, int n) { return clipNamed(timeline.clips, n).start.seconds; }

QSet<QUuid> pins(std::initializer_list<int> numbers)
{
    QSet<QUuid> ids;
    for (int n : numbers)
        ids.insert(clipId(n));
    return ids;
}

TimelineDocument musicExample()
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::music, 0, 10, 0), timelineClip(2, TrackKind::music, 5, 3, 0),
        timelineClip(3, TrackKind::music, 12, 3, 1), timelineClip(4, TrackKind::music, 6, 3, 1) };
    return timeline;
}

TEST(TimelineClipLaneResolver, musicExample_packsAroundThePinnedClip)
{
    TimelineDocument timeline = musicExample();
    TimelineClipLaneResolver::resolveOverlaps(timeline, pins({ 2 }));
    EXPECT_EQ(laneOf(timeline, 2), 0); // B
    EXPECT_EQ(laneOf(timeline, 1), 1); // A
    EXPECT_EQ(laneOf(timeline, 4), 2); // D
    EXPECT_EQ(laneOf(timeline, 3), 0); // C
}

TEST(TimelineClipLaneResolver, musicExample_secondPinnedOverlapGoesAboveEveryLane)
{
    TimelineDocument timeline = musicExample();
    timeline.clips.append(timelineClip(5, TrackKind::music, 6, 1, 0)); // E
    TimelineClipLaneResolver::resolveOverlaps(timeline, pins({ 2, 5 }));
    EXPECT_EQ(laneOf(timeline, 2), 0);
    EXPECT_EQ(laneOf(timeline, 1), 1);
    EXPECT_EQ(laneOf(timeline, 4), 2);
    EXPECT_EQ(laneOf(timeline, 3), 0);
    EXPECT_EQ(laneOf(timeline, 5), 3);
}

TEST(TimelineClipLaneResolver, pinnedPackedWithoutPinsAndLoneClips)
{
    struct Case {
        const char* what;
        std::int64_t lane;
        bool pinned;
        std::int64_t expected;
    };
    const Case cases[] = {
        { "a lone clip drops to lane 0", 3, false, 0 },
        { "a lone pinned clip keeps its lane", 3, true, 0 }, // compaction still renumbers it
        { "a lone pinned clip below 0 goes to 0", -2, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineDocument timeline;
        timeline.clips = { timelineClip(1, TrackKind::music, 0, 4, c.lane) };
        TimelineClipLaneResolver::resolveOverlaps(timeline, c.pinned ? pins({ 1 }) : QSet<QUuid> {});
        EXPECT_EQ(laneOf(timeline, 1), c.expected);
    }
    // Without compaction a lone pinned clip keeps lane 3: seen through a second clip on lane 0
    // that it does not overlap and that is packed around it.
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::music, 0, 4, 3), timelineClip(2, TrackKind::music, 1, 1, 0),
        timelineClip(3, TrackKind::music, 2, 1, 0) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, pins({ 1 }));
    EXPECT_EQ(laneOf(timeline, 2), 0);
    EXPECT_EQ(laneOf(timeline, 3), 0);
    EXPECT_EQ(laneOf(timeline, 1), 1); // lanes {0, 3} compact to {0, 1}
}

TEST(TimelineClipLaneResolver, pinnedClipBeforeZero_keepsItsLaneWhenNothingOverlapsIt)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::music, -3, 2, 0), timelineClip(2, TrackKind::music, 2, 2, 0),
        timelineClip(3, TrackKind::music, -2.5, 1, 1) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, pins({ 1, 2 }));
    EXPECT_EQ(laneOf(timeline, 1), 0);
    EXPECT_EQ(laneOf(timeline, 2), 0);
    EXPECT_EQ(laneOf(timeline, 3), 1);
}

TEST(TimelineClipLaneResolver, stackedTrack_sharesALaneUpToAMillisecondOfOverlap)
{
    struct Case {
        double secondStart; // the first clip spans 0…4
        std::int64_t expectedLane;
    };
    for (const Case& c : { Case { 4, 0 }, Case { 3.999, 0 }, Case { 3.998, 1 }, Case { 6, 0 } }) {
        TimelineDocument timeline;
        timeline.clips = { timelineClip(2, TrackKind::soundEffects, c.secondStart, 2),
            timelineClip(1, TrackKind::soundEffects, 0, 4) };
        TimelineClipLaneResolver::resolveOverlaps(timeline, {});
        EXPECT_EQ(laneOf(timeline, 1), 0) << c.secondStart;
        EXPECT_EQ(laneOf(timeline, 2), c.expectedLane) << c.secondStart;
        EXPECT_EQ(startOf(timeline, 2), c.secondStart); // stacked tracks never move clips in time
    }
}

TEST(TimelineClipLaneResolver, stackedTrack_ordersNearEqualStartsByLaneThenLength)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::broll, 1.0004, 3, 2), timelineClip(2, TrackKind::broll, 1, 3, 1) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(laneOf(timeline, 2), 0); // lower current lane first, though it starts later in the array
    EXPECT_EQ(laneOf(timeline, 1), 1);

    timeline.clips = { timelineClip(1, TrackKind::broll, 1, 2, 0), timelineClip(2, TrackKind::broll, 1, 3, 0) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(laneOf(timeline, 2), 0); // same lane: the longer first
    EXPECT_EQ(laneOf(timeline, 1), 1);
}

TEST(TimelineClipLaneResolver, laneTimedTrack_pushesOverlapsLaterPerLane)
{
    TimelineDocument timeline;
    timeline.clips
        = { timelineClip(1, TrackKind::overlays, 0, 4, 0), timelineClip(2, TrackKind::overlays, 3.99995, 2, 0),
              timelineClip(3, TrackKind::overlays, 5, 2, 0), timelineClip(4, TrackKind::overlays, 1, 2, 1) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(startOf(timeline, 2), 3.99995); // 0.00005 s: left alone
    EXPECT_DOUBLE_EQ(startOf(timeline, 3), 5.99995); // pushed to the end of clip 2
    EXPECT_EQ(startOf(timeline, 4), 1); // another lane of the overlays track
    EXPECT_EQ(laneOf(timeline, 4), 1);
}

TEST(TimelineClipLaneResolver, singleLaneTrack_pushesApartAcrossLanes)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::camera, 0, 4, 0), timelineClip(2, TrackKind::camera, 2, 2, 1) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(startOf(timeline, 2), 4);
    EXPECT_EQ(laneOf(timeline, 2), 1); // single-lane tracks are not compacted
}

TEST(TimelineClipLaneResolver, zeroLengthClips_areDeletedOnlyOnCompactedTracks)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::music, 0, 0), timelineClip(2, TrackKind::captions, 1, 0.001),
        timelineClip(3, TrackKind::camera, 0, 0), timelineClip(4, TrackKind::markers, 2, 0),
        timelineClip(5, TrackKind::music, 3, 2) };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    QList<QUuid> left;
    for (const TimelineClip& clip : timeline.clips)
        left.append(clip.id);
    EXPECT_EQ(left, (QList<QUuid> { clipId(3), clipId(4), clipId(5) }));
}

TEST(TimelineClipLaneResolver, compactLayersInScope_renumbersLanesInOrder)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::images, 0, 1, 5), timelineClip(2, TrackKind::images, 0, 1, -1),
        timelineClip(3, TrackKind::images, 0, 1, 2), timelineClip(4, TrackKind::images, 0, 0, 7),
        timelineClip(5, TrackKind::effects, 0, 1, 3) };
    TimelineClipLaneResolver::compactLayersInScope(timeline, std::nullopt);
    ASSERT_EQ(timeline.clips.size(), 4);
    EXPECT_EQ(laneOf(timeline, 1), 2);
    EXPECT_EQ(laneOf(timeline, 2), 0);
    EXPECT_EQ(laneOf(timeline, 3), 1);
    EXPECT_EQ(laneOf(timeline, 5), 3); // a single-lane track keeps its numbers
}

TEST(TimelineClipLaneResolver, groupScopes_areResolvedAndCompactedOnTheirOwn)
{
    TimelineDocument timeline;
    TimelineClip group = timelineClip(10, TrackKind::overlays, 0, 20, 0, ClipKind::group);
    TimelineClip first = timelineClip(11, TrackKind::music, 0, 5, 4);
    first.parentID = group.id;
    TimelineClip second = timelineClip(12, TrackKind::music, 2, 5, 6);
    second.parentID = group.id;
    timeline.clips = { timelineClip(1, TrackKind::music, 0, 10, 0), group, first, second,
        timelineClip(2, TrackKind::music, 1, 3, 3) };
    EXPECT_EQ(
        TimelineClipLaneResolver::parentScopes(timeline), (QList<std::optional<QUuid>> { std::nullopt, group.id }));
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(laneOf(timeline, 1), 0);
    EXPECT_EQ(laneOf(timeline, 2), 1);
    EXPECT_EQ(laneOf(timeline, 11), 0); // packed from 0 in the group, whatever the top level holds
    EXPECT_EQ(laneOf(timeline, 12), 1);

    TimelineDocument plain;
    plain.clips = { timelineClip(1, TrackKind::music, 0, 1) };
    EXPECT_EQ(TimelineClipLaneResolver::parentScopes(plain), QList<std::optional<QUuid>> { std::nullopt });
}

TEST(TimelineClipLaneResolver, pushedGroup_carriesItsMembers)
{
    TimelineDocument timeline;
    TimelineClip group = timelineClip(2, TrackKind::overlays, 2, 4, 0, ClipKind::group);
    TimelineClip member = timelineClip(3, TrackKind::captions, 2.5, 1, 0, ClipKind::caption);
    member.parentID = group.id;
    timeline.clips = { timelineClip(1, TrackKind::overlays, 0, 5), group, member };
    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    EXPECT_EQ(startOf(timeline, 2), 5);
    EXPECT_EQ(startOf(timeline, 3), 5.5);
}

TEST(TimelineClipLaneResolver, deletedZeroLengthGroup_handsItsMembersToItsScope)
{
    TimelineDocument timeline;
    TimelineClip outer = timelineClip(10, TrackKind::overlays, 0, 30, 0, ClipKind::group);
    TimelineClip empty = timelineClip(11, TrackKind::overlays, 4, 0, 1, ClipKind::group);
    empty.parentID = outer.id;
    TimelineClip inner = timelineClip(12, TrackKind::overlays, 4, 0, 0, ClipKind::group);
    inner.parentID = empty.id;
    TimelineClip member = timelineClip(13, TrackKind::music, 4, 2, 3);
    member.parentID = inner.id;
    TimelineClip sibling = timelineClip(14, TrackKind::music, 5, 2, 0);
    sibling.parentID = outer.id;
    timeline.clips = { outer, empty, inner, member, sibling };

    TimelineClipLaneResolver::resolveOverlaps(timeline, {});
    ASSERT_EQ(timeline.clips.size(), 3); // both empty groups are gone
    const TimelineClip& moved = clipNamed(timeline.clips, 13);
    EXPECT_EQ(moved.parentID, outer.id);
    EXPECT_EQ(moved.start.seconds, 4);
    // Resolved in the outer group together with the sibling it now overlaps.
    EXPECT_NE(moved.layerIndex, laneOf(timeline, 14));

    // Compacting one scope on its own re-parents as well.
    TimelineDocument single;
    single.clips = { empty, member };
    single.clips[0].parentID.reset();
    single.clips[1].parentID = empty.id;
    TimelineClipLaneResolver::compactLayersInScope(single, std::nullopt);
    ASSERT_EQ(single.clips.size(), 1);
    EXPECT_FALSE(single.clips[0].parentID.has_value());
}

// A timeline the repair has nothing to change on is left untouched, its list still shared with
// the copy taken before: the stack keeps such a copy, and a write would copy every clip.
TEST(TimelineClipLaneResolver, resolvedTimeline_resolvedAgain_writesNothing)
{
    TimelineClip group = timelineClip(20, TrackKind::overlays, 30, 8, 0, ClipKind::group);
    TimelineClip member = timelineClip(21, TrackKind::music, 31, 2, 0);
    member.parentID = group.id;
    const struct {
        const char* what;
        QList<TimelineClip> clips;
    } cases[] = {
        { "stacked", musicExample().clips },
        { "lane-timed",
            { timelineClip(1, TrackKind::overlays, 0, 5, 0), timelineClip(2, TrackKind::overlays, 3, 5, 0),
                timelineClip(3, TrackKind::overlays, 1, 2, 1) } },
        { "single-lane", { timelineClip(1, TrackKind::camera, 0, 5, 0), timelineClip(2, TrackKind::camera, 2, 5, 1) } },
        { "sparse lanes",
            { timelineClip(1, TrackKind::music, 0, 5, 4), timelineClip(2, TrackKind::captions, 0, 5, 7) } },
        { "group", { group, member, timelineClip(22, TrackKind::music, 30, 4, 0) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineDocument timeline;
        timeline.clips = c.clips;
        TimelineClipLaneResolver::resolveOverlaps(timeline, {});
        const TimelineDocument resolved = timeline;
        TimelineClipLaneResolver::resolveOverlaps(timeline, {});
        EXPECT_EQ(timeline, resolved);
        EXPECT_TRUE(timeline.clips.isSharedWith(resolved.clips));
    }
}

} // namespace
} // namespace velotrine
