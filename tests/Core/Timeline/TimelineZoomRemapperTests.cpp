#include "Core/Timeline/TimelineZoomRemapper.h"

#include "Core/Timeline/TimelineTimeMapper.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velotrine {
namespace {

using test::clipId;
using test::clipNamed;
using test::numberedScreenClip;
using test::timelineClip;
using test::zoomBlock;

using Ranges = std::vector<std::pair<double, double>>;

Ranges zoomRanges(const TimelineDocument& timeline)
{
    Ranges ranges;
    for (const ZoomBlock& zoom : timeline.zooms)
        ranges.emplace_back(zoom.range.start.seconds, zoom.range.end.seconds);
    return ranges;
}

void expectRanges(const TimelineDocument& timeline, const Ranges& expected)
{
    const Ranges actual = zoomRanges(timeline);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
    }
}

TimelineClip reversedScreenClip(int n, double start, double duration, double sourceIn)
{
    TimelineClip clip = numberedScreenClip(n, start, duration, sourceIn);
    clip.isReversed = true;
    return clip;
}

TimelineClip freezeClip(int n, double start, double duration)
{
    TimelineClip clip = timelineClip(n, TrackKind::screen, start, duration, 0, ClipKind::freezeFrame);
    clip.sourceIn = MediaTime(4);
    return clip;
}

// One re-hosting: the screen clips before and after an edit, the blocks before, the blocks after.
struct RehostCase {
    const char* what;
    QList<TimelineClip> before;
    QList<TimelineClip> after;
    Ranges zooms;
    Ranges expected;
};

TEST(TimelineZoomRemapper, rehostToScreenClips_followsEachEdit)
{
    const RehostCase cases[] = {
        { "trimmed at its end: cut to the new end", { numberedScreenClip(1, 0, 10) }, { numberedScreenClip(1, 0, 6) },
            { { 4, 8 } }, { { 4, 6 } } },
        { "trimmed so that under 0.2 s is left: deleted", { numberedScreenClip(1, 0, 10) },
            { numberedScreenClip(1, 0, 4.1) }, { { 4, 8 } }, {} },
        { "moved: keeps its offset in the clip", { numberedScreenClip(1, 10, 10) }, { numberedScreenClip(1, 3, 10) },
            { { 12, 15 } }, { { 5, 8 } } },
        { "slowed to twice as long: offset and length double", { numberedScreenClip(1, 10, 10) },
            { numberedScreenClip(1, 10, 20, 0, 0.5) }, { { 12, 15 } }, { { 14, 20 } } },
        { "reversed and trimmed at its start: stays on its moments", { reversedScreenClip(1, 0, 10, 0) },
            { reversedScreenClip(1, 2, 8, 0) }, { { 4, 6 } }, { { 4, 6 } } },
        { "freeze frame made longer: scales", { freezeClip(1, 10, 10) }, { freezeClip(1, 10, 20) }, { { 12, 15 } },
            { { 14, 20 } } },
        { "freeze frame moved: keeps its offset", { freezeClip(1, 10, 10) }, { freezeClip(1, 3, 10) }, { { 12, 15 } },
            { { 5, 8 } } },
        { "host deleted: moves to the next old clip's new start",
            { numberedScreenClip(1, 0, 5), numberedScreenClip(2, 5, 5) }, { numberedScreenClip(2, 0, 5) }, { { 1, 3 } },
            { { 0, 2 } } },
        { "host and every later clip deleted: deleted", { numberedScreenClip(1, 0, 5), numberedScreenClip(2, 5, 5) },
            { numberedScreenClip(1, 0, 5) }, { { 6, 8 } }, {} },
        { "before every clip, no host: goes to the first clip", { numberedScreenClip(1, 5, 5) },
            { numberedScreenClip(1, 2, 5) }, { { 1, 2 } }, { { 2, 3 } } },
        { "no old clips and none now: all removed", {}, {}, { { 1, 2 } }, {} },
        { "no old clips but clips now: left alone", {}, { numberedScreenClip(1, 0, 5) }, { { 3, 4 }, { 1, 2 } },
            { { 3, 4 }, { 1, 2 } } },
        { "results re-sorted by start", { numberedScreenClip(1, 0, 5), numberedScreenClip(2, 5, 5) },
            { numberedScreenClip(2, 0, 5), numberedScreenClip(1, 5, 5) }, { { 1, 2 }, { 6, 8 } },
            { { 1, 3 }, { 6, 7 } } },
    };
    for (const RehostCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineDocument timeline;
        timeline.clips = c.after;
        for (std::size_t i = 0; i < c.zooms.size(); ++i)
            timeline.zooms.append(zoomBlock(int(i), c.zooms[i].first, c.zooms[i].second));
        TimelineZoomRemapper::rehostToScreenClips(timeline, TimelineTimeMapper::mainScreenClips(c.before));
        expectRanges(timeline, c.expected);
    }
}

TEST(TimelineZoomRemapper, rehost_keepsEveryOtherFieldOfTheBlock)
{
    TimelineDocument timeline;
    timeline.clips = { numberedScreenClip(1, 3, 10) };
    ZoomBlock zoom = zoomBlock(1, 12, 15);
    zoom.targetX = 0.2;
    zoom.strength = 1.7;
    zoom.isManual = true;
    timeline.zooms = { zoom };
    TimelineZoomRemapper::rehostToScreenClips(timeline, { numberedScreenClip(1, 10, 10) });
    ASSERT_EQ(timeline.zooms.size(), 1);
    ZoomBlock expected = zoom;
    expected.range = MediaRange { MediaTime(5), MediaTime(8) };
    EXPECT_EQ(timeline.zooms[0], expected);
}

TEST(TimelineZoomRemapper, remapForDurationChange_scalesInsideAndShiftsAfter)
{
    // The clip at 10 s goes from 10 s long to 5 s long.
    TimelineDocument timeline;
    timeline.zooms = { zoomBlock(1, 2, 4), zoomBlock(2, 12, 16), zoomBlock(3, 20, 22), zoomBlock(4, 18, 24),
        zoomBlock(5, 10.1, 10.4) };
    TimelineZoomRemapper::remapForDurationChange(timeline, 10, 10, 5);
    // 10.1–10.4 halves to 0.15 s and is deleted; 18–24 maps its ends separately.
    expectRanges(timeline, { { 2, 4 }, { 11, 13 }, { 14, 19 }, { 15, 17 } });
}

TEST(TimelineZoomRemapper, remapForDurationChange_ignoresTinyChangesAndZeroDurations)
{
    TimelineDocument timeline;
    timeline.zooms = { zoomBlock(2, 12, 16), zoomBlock(1, 2, 4) };
    TimelineZoomRemapper::remapForDurationChange(timeline, 10, 10, 10.0001);
    TimelineZoomRemapper::remapForDurationChange(timeline, 10, 0.0001, 5);
    expectRanges(timeline, { { 12, 16 }, { 2, 4 } }); // not even re-sorted
}

TEST(TimelineZoomRemapper, remapForDurationChange_neverShiftsBeforeZero)
{
    TimelineDocument timeline;
    timeline.zooms = { zoomBlock(1, 3, 4) };
    TimelineZoomRemapper::remapForDurationChange(timeline, 0, 3, 0.5); // clip 0–3 becomes 0–0.5
    expectRanges(timeline, { { 0.5, 1.5 } });
    TimelineZoomRemapper::remapForDurationChange(timeline, -10, 10.2, 0.2);
    expectRanges(timeline, { { 0, 1 } });
}

struct AbutCase {
    const char* what;
    TimelineZoomRemapper::AbutMode mode;
    double epsilon;
    double secondStart; // the first clip spans 0…4
    double expectedStart;
};

TEST(TimelineZoomRemapper, abutClips_movesWhatTheModeSelects)
{
    using Mode = TimelineZoomRemapper::AbutMode;
    const AbutCase cases[] = {
        { "overlaps only: a 1 s gap stays", Mode::overlapsOnly, 1.0 / 30, 5, 5 },
        { "overlaps only: a 0.5 s overlap is pushed", Mode::overlapsOnly, 1.0 / 30, 3.5, 4 },
        { "overlaps only: 0.0001 s is no overlap", Mode::overlapsOnly, 1.0 / 30, 3.99995, 3.99995 },
        { "gaps only: a 0.02 s gap closes", Mode::gapsOnly, 1.0 / 30, 4.02, 4 },
        { "gaps only: a 0.05 s gap stays", Mode::gapsOnly, 1.0 / 30, 4.05, 4.05 },
        { "gaps only: an overlap stays", Mode::gapsOnly, 1.0 / 30, 3, 3 },
        { "both: an overlap is pushed", Mode::closeGapsAndOverlaps, 0.1, 3, 4 },
        { "both: a small gap closes", Mode::closeGapsAndOverlaps, 0.1, 4.08, 4 },
        { "both: a large gap stays", Mode::closeGapsAndOverlaps, 0.1, 4.2, 4.2 },
    };
    for (const AbutCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimelineDocument timeline;
        timeline.clips
            = { timelineClip(2, TrackKind::overlays, c.secondStart, 2), timelineClip(1, TrackKind::overlays, 0, 4) };
        TimelineZoomRemapper::abutClips(timeline, TrackKind::overlays, 0, c.epsilon, c.mode);
        EXPECT_NEAR(clipNamed(timeline.clips, 2).start.seconds, c.expectedStart, 1e-12);
        EXPECT_EQ(clipNamed(timeline.clips, 1).start.seconds, 0);
    }
}

TEST(TimelineZoomRemapper, abutClips_pushesAChainInOneWalkAndKeepsOtherLanes)
{
    TimelineDocument timeline;
    timeline.clips = { timelineClip(1, TrackKind::captions, 0, 4), timelineClip(2, TrackKind::captions, 1, 4),
        timelineClip(3, TrackKind::captions, 2, 4), timelineClip(4, TrackKind::captions, 1, 4, 1) };
    TimelineClip child = timelineClip(5, TrackKind::captions, 2, 1);
    child.parentID = clipId(9);
    timeline.clips.append(child);
    TimelineZoomRemapper::abutClips(
        timeline, TrackKind::captions, 0, 1.0 / 30, TimelineZoomRemapper::AbutMode::overlapsOnly);
    EXPECT_EQ(clipNamed(timeline.clips, 2).start.seconds, 4);
    EXPECT_EQ(clipNamed(timeline.clips, 3).start.seconds, 8);
    EXPECT_EQ(clipNamed(timeline.clips, 4).start.seconds, 1); // lane 1
    EXPECT_EQ(clipNamed(timeline.clips, 5).start.seconds, 2); // inside a group: not on the lane
    // All lanes together.
    TimelineZoomRemapper::abutClips(
        timeline, TrackKind::captions, std::nullopt, 1.0 / 30, TimelineZoomRemapper::AbutMode::overlapsOnly);
    EXPECT_EQ(clipNamed(timeline.clips, 4).start.seconds, 4);
    EXPECT_EQ(clipNamed(timeline.clips, 2).start.seconds, 8);
    EXPECT_EQ(clipNamed(timeline.clips, 3).start.seconds, 12);
}

TEST(TimelineZoomRemapper, abutClips_movedGroupDragsItsDescendants)
{
    TimelineDocument timeline;
    TimelineClip group = timelineClip(2, TrackKind::overlays, 3, 4, 0, ClipKind::group);
    TimelineClip child = timelineClip(3, TrackKind::overlays, 3.5, 1, 0, ClipKind::overlay);
    child.parentID = group.id;
    TimelineClip grandchild = timelineClip(4, TrackKind::captions, 4, 1, 0, ClipKind::caption);
    grandchild.parentID = child.id; // not a group: its child is no descendant
    TimelineClip nested = timelineClip(5, TrackKind::overlays, 3, 2, 1, ClipKind::group);
    nested.parentID = group.id;
    TimelineClip nestedChild = timelineClip(6, TrackKind::images, 3.2, 1, 0, ClipKind::image);
    nestedChild.parentID = nested.id;
    timeline.clips = { timelineClip(1, TrackKind::overlays, 0, 5), group, child, grandchild, nested, nestedChild };
    TimelineZoomRemapper::abutClips(
        timeline, TrackKind::overlays, 0, 1.0 / 30, TimelineZoomRemapper::AbutMode::overlapsOnly);
    EXPECT_EQ(clipNamed(timeline.clips, 2).start.seconds, 5);
    EXPECT_EQ(clipNamed(timeline.clips, 3).start.seconds, 5.5);
    EXPECT_EQ(clipNamed(timeline.clips, 4).start.seconds, 4);
    EXPECT_EQ(clipNamed(timeline.clips, 5).start.seconds, 5);
    EXPECT_NEAR(clipNamed(timeline.clips, 6).start.seconds, 5.2, 1e-12);
}

} // namespace
} // namespace velotrine
