#include "Features/Timeline/Gestures/ZoomBlockGesture.h"

#include "Features/Timeline/Blocks/ZoomLaneRows.h"

#include "ClipGestureFixture.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kDragZoomLane { TrackKind::zoomPan, 0 };

// A 20 s recording at 100 px/s, the zoom lane showing, every reported zoom change kept.
struct ZoomDragArea : test::ClipGestureArea {
    QList<QList<ZoomBlock>> modified;

    explicit ZoomDragArea(QList<ZoomBlock> zooms, QList<TimelineClip> more = {})
        : ClipGestureArea({}, QSize(1200, 400))
    {
        ZoomLaneRowDelegate::install(*area, model);
        QObject::connect(&model.events(), &TimelinePanelEvents::zoomsModified,
            [this](const QList<ZoomBlock>& blocks) { modified.append(blocks); });
        QList<TimelineClip> clips { timelineClip(1, TrackKind::screen, 0, 20) };
        clips.append(more);
        auto project = test::panelProject(clips);
        project->timeline.zooms = std::move(zooms);
        setProjectShowingUtilityLanes(project);
    }
    QPoint zoomAt(double seconds) const { return at(kDragZoomLane, 12 + seconds * 100, 22); }
    const ZoomBlock& stored(int n) const
    {
        for (const ZoomBlock& zoom : model.project()->timeline.zooms)
            if (zoom.id == clipId(1000 + n))
                return zoom;
        ADD_FAILURE() << "no zoom " << n;
        return model.project()->timeline.zooms.first();
    }
    // The reported range of zoom n in the last report.
    std::optional<ZoomGeometry> reported(int n) const
    {
        if (modified.isEmpty())
            return std::nullopt;
        for (const ZoomBlock& zoom : modified.last())
            if (zoom.id == clipId(1000 + n))
                return ZoomGeometry { zoom.range.start.seconds, zoom.range.end.seconds };
        return std::nullopt;
    }
    bool dragStateIsClear() const
    {
        const TimelinePanelState& s = model.state();
        return s.zoomPreview.isEmpty() && s.zoomDragBuffer == ZoomDragBuffer() && !s.dragSession && !s.marquee;
    }
};

void expectZoomRange(const std::optional<ZoomGeometry>& got, double start, double end, const char* what)
{
    ASSERT_TRUE(got) << what;
    EXPECT_NEAR(got->start, start, 1e-9) << what;
    EXPECT_NEAR(got->end, end, 1e-9) << what;
}

TEST(ZoomBlockGesture, pressesThatComeBackAreClicksThatSelectAndReportNothing)
{
    struct Case {
        const char* what;
        double pressSeconds;
        QList<QPoint> path;
    };
    // Block 2...4 s: the body at 3 s, the leading handle 3 pt inside its start.
    const Case cases[] = {
        { "body, no movement", 3, {} },
        { "leading edge, no movement", 2.03, {} },
        { "body, out 6 pt and back within 5", 3, { QPoint(6, 0), QPoint(4, 0) } },
        { "trailing edge, out 8 pt and back within 5", 3.97, { QPoint(-8, 0), QPoint(-3, 0) } },
    };
    for (const Case& c : cases) {
        ZoomDragArea f({ test::zoomBlock(1, 2, 4), test::zoomBlock(2, 6, 7) });
        f.session.setSelectedZoomIDs({ clipId(1002) });
        f.session.setSelectedClipIDs({ clipId(1) });
        f.drag(f.zoomAt(c.pressSeconds), c.path);
        EXPECT_TRUE(f.modified.isEmpty()) << c.what;
        EXPECT_EQ(f.session.selectedZoomIDs(), QSet<QUuid> { clipId(1001) }) << c.what;
        EXPECT_TRUE(f.dragStateIsClear()) << c.what;
    }
}

TEST(ZoomBlockGesture, aDragMovesTheBlockAloneOrTheWholeSelection)
{
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 6, 7) });
        f.session.setSelectedZoomIDs({ clipId(1002) });
        f.session.setSelectedClipIDs({ clipId(1) });
        f.drag(f.zoomAt(2.5), { QPoint(10, 0), QPoint(100, 0) });
        ASSERT_EQ(f.modified.size(), 1);
        ASSERT_EQ(f.modified.last().size(), 1) << "an unselected block moves alone";
        expectZoomRange(f.reported(1), 3, 4, "moved by 1 s");
        EXPECT_EQ(f.session.selectedZoomIDs(), QSet<QUuid> { clipId(1001) });
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty()) << "the clip selection is cleared";
        EXPECT_TRUE(f.dragStateIsClear());
    }
    {
        ZoomBlock first = test::zoomBlock(1, 2, 3);
        first.strength = 0.9;
        first.entryDuration = 0.3;
        first.isManual = true;
        ZoomDragArea f({ first, test::zoomBlock(2, 6, 7) });
        f.session.setSelectedZoomIDs({ clipId(1001), clipId(1002) });
        f.drag(f.zoomAt(2.5), { QPoint(10, 0), QPoint(50, 0) });
        ASSERT_EQ(f.modified.size(), 1) << "one report for the group";
        expectZoomRange(f.reported(1), 2.5, 3.5, "the pressed block");
        expectZoomRange(f.reported(2), 6.5, 7.5, "the other selected block");
        // Only the range differs from the stored block.
        ZoomBlock expected = first;
        expected.range = MediaRange { MediaTime(2.5), MediaTime(3.5) };
        EXPECT_EQ(f.modified.last().first(), expected);
    }
}

TEST(ZoomBlockGesture, aSingleMoveSnapsAndAGroupMoveFollowsThePointerExactly)
{
    // A music clip starting at 4.5 s is a snap target; the playhead at 0 is far away.
    const QList<TimelineClip> music { timelineClip(2, TrackKind::music, 4.5, 3) };
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3) }, music);
        f.session.setSnapEnabled(true);
        f.drag(f.zoomAt(2.5), { QPoint(10, 0), QPoint(240, 0) });
        expectZoomRange(f.reported(1), 4.5, 5.5, "the start lands on the target");
    }
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 10, 11) }, music);
        f.session.setSnapEnabled(true);
        f.session.setSelectedZoomIDs({ clipId(1001), clipId(1002) });
        f.drag(f.zoomAt(2.5), { QPoint(10, 0), QPoint(240, 0) });
        expectZoomRange(f.reported(1), 4.4, 5.4, "no snapping for a group");
        expectZoomRange(f.reported(2), 12.4, 13.4, "the same offset");
    }
}

TEST(ZoomBlockGesture, aGroupStaysBetweenItsNeighboursAndInsideTheTimeline)
{
    struct Case {
        const char* what;
        int dx;
        double firstStart;
        double secondStart;
    };
    // 2...3 and 5...6 selected, 0...1 not; the clamp end is the recording's 20 s.
    const Case cases[] = {
        { "5 s left stops 0.04 s after the neighbour", -500, 1.04, 4.04 },
        { "far right stops at the end", 3000, 16, 19 },
    };
    for (const Case& c : cases) {
        ZoomDragArea f({ test::zoomBlock(3, 0, 1), test::zoomBlock(1, 2, 3), test::zoomBlock(2, 5, 6) });
        ASSERT_EQ(f.model.zoomClampEnd(), std::optional<double>(20));
        f.session.setSelectedZoomIDs({ clipId(1001), clipId(1002) });
        const QPoint from = f.zoomAt(2.5);
        f.press(from);
        f.move(from + QPoint(c.dx > 0 ? 10 : -10, 0));
        f.move(from + QPoint(c.dx, 0));
        // Scrolling while dragging must not move the blocks: only the pointer's travel counts.
        f.release(from + QPoint(c.dx, 0));
        expectZoomRange(f.reported(1), c.firstStart, c.firstStart + 1, c.what);
        expectZoomRange(f.reported(2), c.secondStart, c.secondStart + 1, c.what);
        EXPECT_FALSE(f.reported(3)) << c.what;
    }
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 5, 6) });
        f.session.setSelectedZoomIDs({ clipId(1001), clipId(1002) });
        f.drag(f.zoomAt(2.5), { QPoint(-10, 0), QPoint(-900, 0) });
        expectZoomRange(f.reported(1), 0, 1, "never before 0");
        expectZoomRange(f.reported(2), 3, 4, "the group keeps its spacing");
    }
}

TEST(ZoomBlockGesture, edgeDragsResizeBetweenNeighboursAndKeepTheHitAreaUntilTheRelease)
{
    ZoomBlock block = test::zoomBlock(1, 2, 3);
    block.strength = 1.2;
    block.exitDuration = 0.7;
    ZoomDragArea f({ block, test::zoomBlock(2, 5, 6) });
    // The leading edge dragged 3 s right, past the trailing one: a 0.2 s block.
    const QPoint leading = f.zoomAt(2.03);
    f.press(leading);
    f.move(leading + QPoint(10, 0));
    f.move(leading + QPoint(300, 0));
    const TimelinePanelState& state = f.model.state();
    ASSERT_TRUE(state.zoomPreview.contains(clipId(1001)));
    EXPECT_EQ(state.zoomDragBuffer.edgeOrigin, (ZoomGeometry { 2, 3 })) << "the handles stay where the drag began";
    f.release(leading + QPoint(300, 0));
    ASSERT_EQ(f.modified.size(), 1);
    const ZoomBlock& committed = f.modified.last().first();
    EXPECT_NEAR(committed.range.end.seconds - committed.range.start.seconds, 0.2, 1e-9);
    ZoomBlock onlyRange = block;
    onlyRange.range = committed.range;
    EXPECT_EQ(committed, onlyRange);
    EXPECT_TRUE(f.dragStateIsClear());

    // The trailing edge stops 0.04 s before the next block.
    f.modified.clear();
    f.drag(f.zoomAt(2.97), { QPoint(10, 0), QPoint(199, 0) });
    expectZoomRange(f.reported(1), 2, 4.96, "0.04 s clear of the next block");
    // Past the next block's start that block no longer limits the edge.
    f.modified.clear();
    f.drag(f.zoomAt(2.97), { QPoint(10, 0), QPoint(250, 0) });
    expectZoomRange(f.reported(1), 2, 5.5, "overlapping the passed block");
}

TEST(ZoomBlockGesture, altDrawsAMarqueeBeforeAMoveAndIsIgnoredOnceAMoveRuns)
{
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 4, 5) });
        f.held = Qt::AltModifier;
        const QPoint from = f.zoomAt(2.5);
        f.press(from);
        f.move(from + QPoint(10, 0));
        f.move(from + QPoint(200, 0));
        const std::optional<MarqueeSession>& marquee = f.model.state().marquee;
        ASSERT_TRUE(marquee);
        EXPECT_EQ(marquee->startTrackIndex, f.laneIndex(kDragZoomLane));
        EXPECT_FALSE(marquee->additive);
        EXPECT_EQ(f.session.selectedZoomIDs(), (QSet<QUuid> { clipId(1001), clipId(1002) })) << "live selection";
        f.release(from + QPoint(200, 0));
        EXPECT_TRUE(f.modified.isEmpty());
        EXPECT_TRUE(f.dragStateIsClear());
    }
    {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 8, 9) });
        f.session.setSelectedZoomIDs({ clipId(1002) });
        f.held = Qt::AltModifier | Qt::ControlModifier;
        f.drag(f.zoomAt(2.5), { QPoint(10, 0), QPoint(60, 0) });
        EXPECT_EQ(f.session.selectedZoomIDs(), (QSet<QUuid> { clipId(1001), clipId(1002) })) << "Ctrl adds";
    }
    {
        // Alt pressed in the middle of a move: the move goes on and commits.
        ZoomDragArea f({ test::zoomBlock(1, 2, 3) });
        const QPoint from = f.zoomAt(2.5);
        f.press(from);
        f.move(from + QPoint(10, 0));
        f.held = Qt::AltModifier;
        f.move(from + QPoint(100, 0));
        EXPECT_FALSE(f.model.state().marquee);
        f.release(from + QPoint(100, 0));
        expectZoomRange(f.reported(1), 3, 4, "Alt mid-move");
        EXPECT_TRUE(f.dragStateIsClear()) << "no preview or move left behind";
        // The next press is a fresh click.
        f.held = {};
        f.modified.clear();
        f.session.setSelectedZoomIDs({});
        f.drag(f.zoomAt(2.5), {});
        EXPECT_TRUE(f.modified.isEmpty());
        EXPECT_EQ(f.session.selectedZoomIDs(), QSet<QUuid> { clipId(1001) });
    }
}

TEST(ZoomBlockGesture, aLockedLaneMovesNothingAndTheReleaseSelects)
{
    for (const double pressSeconds : { 2.5, 2.03, 2.97 }) {
        ZoomDragArea f({ test::zoomBlock(1, 2, 3) });
        auto project = std::make_shared<VelotrineProject>(*f.model.project());
        project->timeline.lockedLanes.append(kDragZoomLane.id());
        f.setProjectShowingUtilityLanes(project);
        const QPoint from = f.zoomAt(pressSeconds);
        f.press(from);
        f.move(from + QPoint(10, 0));
        f.move(from + QPoint(80, 0));
        EXPECT_TRUE(f.model.state().zoomPreview.isEmpty()) << pressSeconds;
        f.release(from + QPoint(80, 0));
        EXPECT_TRUE(f.modified.isEmpty()) << pressSeconds;
        EXPECT_EQ(f.session.selectedZoomIDs(), QSet<QUuid> { clipId(1001) }) << pressSeconds;
    }
}

TEST(ZoomBlockGesture, aLostReleaseDropsThePreviewsAndReportsNothing)
{
    ZoomDragArea f({ test::zoomBlock(1, 2, 3), test::zoomBlock(2, 5, 6) });
    f.session.setSelectedZoomIDs({ clipId(1001), clipId(1002) });
    const QPoint from = f.zoomAt(2.5);
    f.press(from);
    f.move(from + QPoint(10, 0));
    f.move(from + QPoint(100, 0));
    ASSERT_EQ(f.model.state().zoomPreview.size(), 2);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.area.get(), &escape);
    EXPECT_TRUE(f.dragStateIsClear());
    f.release(from + QPoint(100, 0));
    EXPECT_TRUE(f.modified.isEmpty());
}

} // namespace
} // namespace velotrine
