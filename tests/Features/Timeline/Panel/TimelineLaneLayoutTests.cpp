#include "Features/Timeline/Panel/TimelineLaneLayout.h"

#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

const QList<TimelineLane> kThreeLanes = { TimelineLane::of(TrackKind::screen, 0),
    TimelineLane::of(TrackKind::captions, 0), TimelineLane::of(TrackKind::overlays, 0) };

TEST(TimelineLaneLayout, sizesFollowTheLanesTheAreaAndTheScale)
{
    struct Case {
        const char* name;
        QList<TimelineLane> lanes;
        QList<double> heights;
        double width, height, duration, pps;
        double stack, contentHeight, contentWidth;
        bool scrolls;
    };
    const QList<Case> cases = {
        // 22 + 44 + 4 + 22 + 4 + 44 + 4 = 144; 144 + 8 > H + 0.5 decides.
        { "fits at 151.5", kThreeLanes, { 44, 22, 44 }, 1000, 151.5, 10, 10, 144, 160, 852, false },
        { "scrolls at 151", kThreeLanes, { 44, 22, 44 }, 1000, 151, 10, 10, 144, 160, 852, true },
        { "tall area", kThreeLanes, { 44, 22, 44 }, 1000, 400, 10, 10, 144, 400, 852, false },
        { "no lanes", {}, {}, 1000, 300, 10, 10, 22, 300, 852, false },
        // 12 + 600 × 20 + 40 wins over the viewport.
        { "long timeline", kThreeLanes, { 44, 22, 44 }, 1000, 300, 600, 20, 144, 300, 12 + 12000 + 40, false },
    };
    for (const Case& c : cases) {
        const TimelineLaneLayout layout
            = TimelineLaneLayout::build(c.lanes, c.heights, c.width, c.height, c.duration, c.pps);
        EXPECT_DOUBLE_EQ(layout.stackHeight, c.stack) << c.name;
        EXPECT_DOUBLE_EQ(layout.contentHeight, c.contentHeight) << c.name;
        EXPECT_DOUBLE_EQ(layout.contentWidth, c.contentWidth) << c.name;
        EXPECT_DOUBLE_EQ(layout.documentWidth, c.contentWidth + 148) << c.name;
        EXPECT_EQ(layout.scrollsVertically, c.scrolls) << c.name;
    }
}

TEST(TimelineLaneLayout, theCanvasRuleAndTheRowRuleFindLanes)
{
    const TimelineLaneLayout layout = TimelineLaneLayout::build(kThreeLanes, { 44, 22, 44 }, 1000, 300, 10, 10);
    ASSERT_EQ(layout.rows.size(), 3);
    EXPECT_DOUBLE_EQ(layout.rows[1].top, 70);
    EXPECT_DOUBLE_EQ(layout.rows[2].top, 96);
    struct Case {
        double y;
        std::optional<int> lane;
        std::optional<int> row;
    };
    for (const Case& c :
        {
            Case { 0, 0, std::nullopt }, // above the rows: the first lane
            Case { 22, 0, 0 }, Case { 22 + 43.9, 0, 0 },
            Case { 22 + 47, 0, std::nullopt }, // the gap after a row belongs to it
            Case { 22 + 48, 1, 1 }, Case { 91.9, 1, 1 }, Case { 95.9, 1, std::nullopt }, Case { 92.5, 1, std::nullopt },
            Case { 139.9, 2, 2 }, Case { 1000, 2, std::nullopt }, // below them all: the last lane
        }) {
        EXPECT_EQ(layout.laneIndex(c.y), c.lane) << c.y;
        EXPECT_EQ(layout.rowAt(c.y), c.row) << c.y;
    }
    EXPECT_FALSE(TimelineLaneLayout::build({}, {}, 1000, 300, 10, 10).laneIndex(40));
}

TEST(TimelineLaneHeight, followsTheLanesClipsAndTheLivePreviews)
{
    test::PanelModelFixture f;
    QList<TimelineClip> clips = {
        timelineClip(1, TrackKind::screen, 0, 10),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::title),
        timelineClip(3, TrackKind::overlays, 5, 5, 0, ClipKind::shape),
        timelineClip(4, TrackKind::captions, 0, 5, 1, ClipKind::caption),
    };
    f.setProject(test::panelProject(clips));
    struct Case {
        TimelineLane lane;
        double height;
    };
    for (const Case& c :
        {
            Case { TimelineLane::of(TrackKind::screen, 0), 44 }, Case { TimelineLane::of(TrackKind::overlays, 0), 22 },
            Case { TimelineLane::of(TrackKind::captions, 0), 22 }, // empty captions lane
            Case { TimelineLane::of(TrackKind::captions, 1), 22 }, Case { TimelineLane::of(TrackKind::zoomPan, 0), 44 },
            Case { TimelineLane::of(TrackKind::keyDisplay, 0), 44 },
            Case { TimelineLane::of(TrackKind::music, 3), 44 }, // empty elsewhere
        })
        EXPECT_EQ(f.model.laneHeight(c.lane), c.height) << c.lane.id().toStdString();

    // A video dragged onto the title lane makes it tall while the move runs, and the drag's
    // hook decides over the stored clips.
    const TimelineClip video = timelineClip(5, TrackKind::screen, 0, 4);
    const TimelineLane titles = TimelineLane::of(TrackKind::overlays, 0);
    f.model.setClipsOnLane([&](const TimelineLane& lane) {
        QList<const TimelineClip*> out;
        if (lane == titles)
            out = { &clips[1], &video };
        return out;
    });
    EXPECT_EQ(f.model.laneHeight(titles), 22) << "no move runs: the index decides";
    f.model.state().clipMoveBuffer.isActive = true;
    EXPECT_EQ(f.model.laneHeight(titles), 44);
    EXPECT_EQ(f.model.laneHeight(TimelineLane::of(TrackKind::screen, 0)), 44) << "no live clips: an empty lane";
    EXPECT_EQ(f.model.laneHeight(TimelineLane::of(TrackKind::captions, 0)), 22);
    f.model.state().clipMoveBuffer.isActive = false;
    f.model.state().clipLanePreview.insert(video.id, titles);
    EXPECT_EQ(f.model.laneHeight(titles), 44) << "a lane preview alone counts as live";
}

} // namespace
} // namespace velotrine
