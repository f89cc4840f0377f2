#include "Features/Timeline/Panel/TimelineEdgeSnapping.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineStackOffsets.h"

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

using test::timelineClip;
using TimelineEdgeSnapping::Result;
using TimelineEdgeSnapping::Scene;

TEST(TimelineEdgeSnapping, theStickyTargetThenThePlayheadThenTheNearestTargetWin)
{
    const std::optional<double> none;
    const struct {
        Scene scene;
        QList<double> targets;
        double t;
        std::optional<double> sticky;
        Result expected;
        const char* why;
    } kCases[] = {
        { { 5, 100, 0 }, { 7.0 }, 7.10, none, { 7.0, 7.0 }, "an edge 10 pt away attracts" },
        { { 5, 100, 0 }, { 7.0 }, 7.15, 7.0, { 7.0, 7.0 }, "the sticky edge holds within 20 pt" },
        { { 5, 100, 0 }, { 7.0 }, 7.25, none, { 7.25, none }, "beyond both radii" },
        { { 5, 100, 0 }, { 7.0 }, 7.25, 7.0, { 7.25, none }, "the sticky radius is passed" },
        { { 0, 1, 0 }, { 50.0 }, 62.0, none, { 62.0, none }, "12 s away at 1 pt/s" },
        { { 0, 1, 0 }, { 50.0 }, 61.5, none, { 50.0, 50.0 }, "11.5 s away at 1 pt/s" },
        { { 0, 0.5, 0 }, { 50.0 }, 61.5, none, { 50.0, 50.0 }, "radii never grow below 1 pt/s" },
        { { 5.15, 100, 0 }, { 5.05 }, 5.0, none, { 5.15, 5.15 }, "the playhead 15 pt away beats an edge 5 pt away" },
        { { 5, 100, 0 }, { 6 }, 5.27, 5.0, { 5.0, 5.0 }, "a sticky playhead holds within 28 pt" },
        { { 5, 100, 0 }, { 6 }, 5.29, 5.0, { 5.29, none }, "and no further" },
        { { 5, 100, 0 }, { 6 }, 6.19, 6.0, { 6.0, 6.0 }, "another sticky value holds within 20 pt" },
        { { 5, 100, 0 }, { 6 }, 6.21, 6.0, { 6.21, none }, "and no further" },
        { { 5, 100, 2 }, { 6 }, 1.9, 1.95, { 2.0, 1.95 }, "a sticky value before the origin gives the origin" },
        { { 5, 100, 0 }, { 7.0625, 6.9375 }, 7.0, none, { 7.0625, 7.0625 }, "of equals the first in the list" },
        { { 5, 100, 0 }, { 6.9375, 7.0625 }, 7.0, none, { 6.9375, 6.9375 }, "whichever comes first" },
        { { 5, 100, 0 }, { 6.9, 7.05 }, 7.0, none, { 7.05, 7.05 }, "the nearest target" },
        { { 5, 100, 0 }, {}, 9.123456, none, { 9.123456, none }, "nothing near: t itself" },
    };
    for (const auto& c : kCases) {
        const Result got = TimelineEdgeSnapping::snapEdgeTime(c.t, c.scene, c.targets, c.sticky);
        EXPECT_DOUBLE_EQ(got.time, c.expected.time) << c.why;
        EXPECT_EQ(got.sticky.has_value(), c.expected.sticky.has_value()) << c.why;
        if (got.sticky && c.expected.sticky) {
            EXPECT_DOUBLE_EQ(*got.sticky, *c.expected.sticky) << c.why;
        }
    }
}

TEST(TimelineMagnetTargets, theListKeepsItsOrderAndLeavesOutExcludedClipsAndShortRanges)
{
    test::PanelModelFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 1, 2),
        timelineClip(2, TrackKind::music, 4, 1, 0, ClipKind::music),
        timelineClip(3, TrackKind::screen, 10, 5),
    });
    project->timeline.zooms = { test::zoomBlock(1, 20, 22) };
    TimelineMarker point, range, shortRange;
    point.id = test::clipId(90);
    point.time = MediaTime(30);
    range.id = test::clipId(91);
    range.time = MediaTime(31);
    range.endTime = MediaTime(35);
    shortRange.id = test::clipId(92);
    shortRange.time = MediaTime(40);
    shortRange.endTime = MediaTime(40.05);
    project->timeline.markers = { point, range, shortRange };
    f.setProject(project, 0.5);
    f.session.setPlayhead(MediaTime(8));
    EXPECT_EQ(f.model.magnetSnapTargets(), (QList<double> { 0.5, 8, 1, 3, 4, 5, 10, 15, 20, 22, 30, 31, 35, 40 }));
    EXPECT_EQ(f.model.magnetSnapTargets({ test::clipId(2) }),
        (QList<double> { 0.5, 8, 1, 3, 10, 15, 20, 22, 30, 31, 35, 40 }));
    // The model snaps over the same list: an excluded clip's edges do not attract.
    f.session.setPixelsPerSecond(100);
    EXPECT_EQ(f.model.snapEdgeTime(4.05).sticky, std::optional<double>(4));
    EXPECT_EQ(f.model.snapEdgeTime(4.05, { test::clipId(2) }).sticky, std::nullopt);
    EXPECT_EQ(f.model.snapEdgeTime(4.05, { test::clipId(2) }).time, 4.05);
    EXPECT_EQ(f.model.snapEdgeTime(3.05, { test::clipId(2) }).sticky, std::optional<double>(3));
    // A new revision is read again; the playhead is read on every call.
    auto moved = std::make_shared<VelotrineProject>(*project);
    moved->timeline.clips[0].start = MediaTime(2);
    f.setProject(moved, 0.5);
    f.session.setPlayhead(MediaTime(9));
    EXPECT_EQ(f.model.magnetSnapTargets().mid(0, 4), (QList<double> { 0.5, 9, 2, 4 }));
}

TEST(TimelineStackOffsets, crowdedItemsFanOutFromTheirClustersFirstItem)
{
    auto ids = [](const QList<double>& times) {
        QList<std::pair<QUuid, double>> out;
        for (int i = 0; i < times.size(); ++i)
            out.append({ test::clipId(i + 1), times[i] });
        return out;
    };
    const std::optional<double> none;
    const struct {
        double pps;
        QList<double> times;
        QList<std::optional<double>> shifts;
    } kCases[] = {
        { 100, { 4.00, 4.05, 4.09, 4.12, 9.00 }, { 0, 8, 16, none, none } },
        { 200, { 0, 0.07, 0.14 }, { 0, 8, none } },
        { 100, { 3, 3 }, { 0, 8 } },
        { 1, { 0, 9.9, 10, 12 }, { 0, 8, 0, 8 } },
        { 0.5, { 0, 9.9, 10.5 }, { 0, 8, none } },
        { 100, { 1 }, { none } },
    };
    for (const auto& c : kCases) {
        const QHash<QUuid, double> got = TimelineStackOffsets::stackOffsets(ids(c.times), c.pps);
        for (int i = 0; i < c.times.size(); ++i) {
            const QUuid id = test::clipId(i + 1);
            EXPECT_EQ(got.contains(id), c.shifts[i].has_value()) << c.pps << " pt/s, item " << i;
            if (c.shifts[i]) {
                EXPECT_DOUBLE_EQ(got.value(id), *c.shifts[i]) << c.pps << " pt/s, item " << i;
            }
        }
        // Bookmarks and key chips share the rule.
        QList<TimelineMarker> markers;
        QList<InteractionTrack::MappedKeyChip> chips;
        for (int i = 0; i < c.times.size(); ++i) {
            TimelineMarker marker;
            marker.id = test::clipId(i + 1);
            marker.time = MediaTime(c.times[i]);
            markers << marker;
            chips << InteractionTrack::MappedKeyChip { test::clipId(i + 1), QStringLiteral("K"), c.times[i] };
        }
        EXPECT_EQ(TimelinePanelModel::markerStackOffsets(markers, c.pps), got);
        EXPECT_EQ(TimelinePanelModel::keyChipStackOffsets(chips, c.pps), got);
    }
}

} // namespace
} // namespace velotrine
