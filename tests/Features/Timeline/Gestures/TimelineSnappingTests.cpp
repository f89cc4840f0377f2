#include "Features/Timeline/Gestures/TimelineSnapping.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using TimelineSnapping::snapTimelineTime;

struct BlockSnapCase {
    const char* name;
    double start;
    double duration;
    TimelineEdgeSnapping::Scene scene;
    QList<double> targets;
    std::optional<double> sticky;
    TimelineSnapping::Result expected;
};

TEST(TimelineSnapping, blockSnapsOntoTheStickyStartThePlayheadAndTheMagnetTargets)
{
    // Times are binary fractions, so equal distances really are equal.
    const BlockSnapCase cases[] = {
        { "at 0.5 px/s the magnet reaches 12 s", 61.75, 1, { 100, 0.5, 0 }, { 0, 100, 50 }, {}, { 50, 50 } },
        { "and no further", 62.25, 1, { 100, 0.5, 0 }, { 0, 100, 50 }, {}, { 62.25, {} } },
        { "at 0.5 px/s the playhead reaches 18 s", 117.75, 0.5, { 100, 0.5, 0 }, { 0, 100 }, {}, { 100, 100 } },
        { "the block's end onto the playhead", 3.875, 1, { 5, 100, 0 }, { 0, 5 }, {}, { 4, 4 } },
        { "an edge at the playhead attracts within 18 pt", 5.125, 1, { 5, 100, 0 }, { 0, 5, 5 }, {}, { 5, 5 } },
        { "but never through the 12 pt magnet", 5.1875, 1, { 5, 100, 0 }, { 0, 5, 5 }, {}, { 5.1875, {} } },
        { "the first of equally near targets wins", 10, 1, { 50, 100, 0 }, { 0, 50, 10.0625, 9.9375 }, {},
            { 10.0625, 10.0625 } },
        { "a target as near to the start as to the end takes the start", 10, 0.125, { 50, 100, 0 }, { 0, 50, 10.0625 },
            {}, { 10.0625, 10.0625 } },
        { "the end snaps when it is nearer", 10, 0.125, { 50, 100, 0 }, { 0, 50, 10.1875 }, {}, { 10.0625, 10.0625 } },
        { "a snap before the origin gives the origin", 4.90625, 1, { 50, 100, 5 }, { 5, 50, 4.875 }, {}, { 5, 5 } },
        { "an unsnapped start before the origin is kept", 3, 1, { 50, 100, 5 }, { 5, 50 }, {}, { 3, {} } },
        { "held on the playhead within 0.28 s", 5.25, 1, { 5, 100, 0 }, { 0, 5 }, 5.0, { 5, 5.0 } },
        { "held by its end on the playhead too", 4.25, 1, { 5, 100, 0 }, { 0, 5 }, 4.0, { 4, 4.0 } },
        { "let go beyond 0.28 s", 5.3125, 1, { 5, 100, 0 }, { 0, 5 }, 5.0, { 5.3125, {} } },
        { "held on a clip edge within 0.20 s", 8.1875, 1, { 5, 100, 0 }, { 0, 5, 8 }, 8.0, { 8, 8.0 } },
        { "let go beyond 0.20 s", 8.25, 1, { 5, 100, 0 }, { 0, 5, 8 }, 8.0, { 8.25, {} } },
        { "nothing attracts: no sticky start", 30, 1, { 5, 100, 0 }, { 0, 5, 8 }, {}, { 30, {} } },
    };
    for (const BlockSnapCase& c : cases) {
        const TimelineSnapping::Result r = snapTimelineTime(c.start, c.duration, c.scene, c.targets, c.sticky);
        EXPECT_DOUBLE_EQ(r.time, c.expected.time) << c.name;
        EXPECT_EQ(r.stickyStart, c.expected.stickyStart) << c.name;
    }
}

TEST(TimelineSnapping, blockAndEdgeSnapsDifferWhereTheyShould)
{
    struct Case {
        const char* name;
        double time;
        double duration;
        TimelineEdgeSnapping::Scene scene;
        QList<double> targets;
        std::optional<double> sticky;
        TimelineSnapping::Result block;
        TimelineEdgeSnapping::Result edge;
    };
    const Case cases[] = {
        { "the block holds 28 pt when its end is on the playhead, the edge only for its own value", 4.25, 1,
            { 5, 100, 0 }, { 0, 5 }, 4.0, { 4, 4.0 }, { 4.25, {} } },
        { "the playhead snap is clamped to the origin for a block, exact for an edge", 4.9375, 0.5, { 4.875, 100, 5 },
            { 5, 4.875 }, {}, { 5, 4.875 }, { 4.875, 4.875 } },
        { "a magnet target before the origin: clamped for a block, itself for an edge", 4.90625, 1, { 50, 100, 5 },
            { 5, 50, 4.875 }, {}, { 5, 5 }, { 4.875, 4.875 } },
        { "a block snaps by its end, an edge has none", 3, 1, { 50, 100, 0 }, { 0, 50, 4.0625 }, {}, { 3.0625, 3.0625 },
            { 3, {} } },
    };
    for (const Case& c : cases) {
        const TimelineSnapping::Result block = snapTimelineTime(c.time, c.duration, c.scene, c.targets, c.sticky);
        EXPECT_DOUBLE_EQ(block.time, c.block.time) << c.name;
        EXPECT_EQ(block.stickyStart, c.block.stickyStart) << c.name;
        const TimelineEdgeSnapping::Result edge
            = TimelineEdgeSnapping::snapEdgeTime(c.time, c.scene, c.targets, c.sticky);
        EXPECT_DOUBLE_EQ(edge.time, c.edge.time) << c.name;
        EXPECT_EQ(edge.sticky, c.edge.sticky) << c.name;
    }
}

TEST(TimelineSnapping, theModelsTargetsAreTheListBothSnapsRead)
{
    test::PanelModelFixture f;
    f.session.setPixelsPerSecond(100);
    f.session.setPlayhead(MediaTime(50));
    // No project: only the origin and the playhead attract.
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 10.0625, 1, {}, {}).time, 10.0625);
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 0.0625, 1, {}, {}).time, 0);

    auto project = test::panelProject({ test::timelineClip(1, TrackKind::screen, 20, 2) });
    TimelineMarker shortRange;
    shortRange.id = test::clipId(500);
    shortRange.time = MediaTime(30);
    shortRange.endTime = MediaTime(30.05);
    project->timeline.markers = { shortRange };
    f.setProject(project);
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 19.9375, 1, {}, {}).time, 20) << "a clip's start";
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 19.9375, 1, { test::clipId(1) }, {}).time, 19.9375)
        << "an excluded clip attracts nothing";
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 29.9375, 0.25, {}, {}).time, 30) << "the bookmark's start";
    EXPECT_DOUBLE_EQ(snapTimelineTime(f.model, 30.0625, 0.25, {}, {}).time, 30)
        << "a range of 0.05 s gives no end target, so the start still wins";
}

} // namespace
} // namespace velotrine
