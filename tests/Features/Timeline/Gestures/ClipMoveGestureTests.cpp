#include "Features/Timeline/Gestures/ClipBodyGesture.h"

#include "ClipGestureFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kMoveScreen0 { TrackKind::screen, 0 };

// Clip 1 on the screen lane 1...3 s (lane x 112...312), clip 3 at 6...8 s; a caption and a
// music clip far right.
QList<TimelineClip> moveClips()
{
    return { timelineClip(1, TrackKind::screen, 1, 2), timelineClip(3, TrackKind::screen, 6, 2),
        timelineClip(4, TrackKind::captions, 1, 2, 0, ClipKind::caption), timelineClip(5, TrackKind::music, 1, 2) };
}

struct ClipMoveCase {
    const char* name;
    std::function<void(test::ClipGestureArea&)> setUp;
    TimelineLane lane = kMoveScreen0;
    QList<QPoint> path;
    // Held from this move of the path on.
    int holdFrom = 0;
    Qt::KeyboardModifiers hold;
    // Empty: nothing reported.
    QList<ClipMove> expected;
};

ClipMove movedTo(int n, double start, std::optional<TrackKind> track = {}, std::optional<std::int64_t> layer = {})
{
    return ClipMove { clipId(n), MediaTime(start), track, layer };
}

TEST(ClipMoveGesture, reportsOneMoveAtTheRelease)
{
    const ClipMoveCase cases[] = {
        { "200 pt at 100 px/s", {}, kMoveScreen0, { { 100, 0 }, { 200, 0 } }, 0, {}, { movedTo(1, 3) } },
        { "a 4 pt press and release selects instead",
            [](auto& f) {
                f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
            },
            kMoveScreen0, { { 4, 0 } }, 0, {}, {} },
        { "engaged and released at the press point", {}, kMoveScreen0, { { 20, 0 }, { 0, 0 } }, 0, {}, {} },
        { "released 5 pt below the press: reported unchanged", {}, kMoveScreen0, { { 0, 20 }, { 0, 5 } }, 0, {},
            { movedTo(1, 1) } },
        { "a jitter under 2 pt never snaps, even by the playhead",
            [](auto& f) {
                f.session.setSnapEnabled(true);
                f.session.setPlayhead(MediaTime(1.05));
            },
            kMoveScreen0, { { 1, 8 }, { 1, 3 } }, 0, {}, { movedTo(1, 1.01) } },
        { "left past the scope start stops at the origin", {}, kMoveScreen0, { { -500, 0 } }, 0, {},
            { movedTo(1, 0) } },
        { "inside a group the end stops at the group's end",
            [](auto& f) {
                TimelinePanelInputs inputs = f.model.inputs();
                inputs.scopedDuration = 10;
                f.model.setInputs(inputs);
            },
            kMoveScreen0, { { 2000, 0 } }, 0, {}, { movedTo(1, 8) } },
        { "Shift keeps the home lane", {}, kMoveScreen0, { { 100, 100 } }, 0, Qt::ShiftModifier, { movedTo(1, 2) } },
        { "24 pt down from the only screen lane: a new layer", {}, kMoveScreen0, { { 0, 24 } }, 0, {},
            { movedTo(1, 1, std::nullopt, 1) } },
        { "23 pt stays home", {}, kMoveScreen0, { { 0, 23 } }, 0, {}, { movedTo(1, 1) } },
        { "a caption onto a new captions layer", {}, TimelineLane { TrackKind::captions, 0 }, { { 0, 30 } }, 0, {},
            { movedTo(4, 1, std::nullopt, 1) } },
        { "Alt pressed mid-move still commits", {}, kMoveScreen0, { { 100, 0 }, { 150, 0 }, { 200, 0 } }, 1,
            Qt::AltModifier, { movedTo(1, 3) } },
        { "Alt before the move engages draws a marquee", {}, kMoveScreen0, { { 100, 0 }, { 200, 0 } }, 0,
            Qt::AltModifier, {} },
        { "a clip of a locked lane never moves",
            [](auto& f) {
                auto project = std::make_shared<VelotrineProject>(*f.model.project());
                project->timeline.lockedLanes = { kMoveScreen0.id() };
                f.setProject(project);
            },
            kMoveScreen0, { { 200, 0 } }, 0, {}, {} },
        { "locked and deleted companions stay out but stay selected",
            [](auto& f) {
                auto project = std::make_shared<VelotrineProject>(*f.model.project());
                project->timeline.lockedLanes = { TimelineLane { TrackKind::music, 0 }.id() };
                f.setProject(project);
                f.session.setSelectedClipIDs({ clipId(1), clipId(5), clipId(99) });
            },
            kMoveScreen0, { { 100, 0 } }, 0, {}, { movedTo(1, 2) } },
        { "the selection moves together in document order",
            [](auto& f) {
                f.session.setSelectedClipIDs({ clipId(3), clipId(1) });
            },
            kMoveScreen0, { { 100, 0 } }, 0, {}, { movedTo(1, 2), movedTo(3, 7) } },
    };
    for (const ClipMoveCase& c : cases) {
        test::ClipGestureArea f(moveClips());
        if (c.setUp)
            c.setUp(f);
        const QPoint from = f.at(c.lane, 212, c.lane.track == TrackKind::captions ? 11 : 22);
        f.press(from);
        for (int i = 0; i < c.path.size(); ++i) {
            if (i == c.holdFrom)
                f.held = c.hold;
            f.move(from + c.path[i]);
        }
        f.release(from + c.path.last());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(f.moves.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(f.moves.size(), 1) << c.name;
            ASSERT_EQ(f.moves[0].size(), c.expected.size()) << c.name;
            for (int i = 0; i < c.expected.size(); ++i) {
                EXPECT_EQ(f.moves[0][i].id, c.expected[i].id) << c.name;
                EXPECT_NEAR(f.moves[0][i].newStart.seconds, c.expected[i].newStart.seconds, 1e-9) << c.name;
                EXPECT_EQ(f.moves[0][i].newTrack, c.expected[i].newTrack) << c.name;
                EXPECT_EQ(f.moves[0][i].newLayerIndex, c.expected[i].newLayerIndex) << c.name;
            }
        }
        const TimelinePanelState& s = f.model.state();
        EXPECT_TRUE(s.clipPreview.isEmpty()) << c.name << ": no ghost left";
        EXPECT_TRUE(s.clipLanePreview.isEmpty()) << c.name;
        EXPECT_FALSE(s.moveTargetLane) << c.name << ": no outline left";
        EXPECT_FALSE(s.clipMoveBuffer.isActive) << c.name;
        EXPECT_FALSE(s.dragSession) << c.name;
        EXPECT_FALSE(s.marquee) << c.name;
    }
}

TEST(ClipMoveGesture, selectionAfterClicksLockedPressesAndCompanions)
{
    {
        test::ClipGestureArea f(moveClips());
        f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
        f.drag(f.at(kMoveScreen0, 212, 22), { { 4, 0 } });
        EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(1) }) << "a click selects through selectClip";
    }
    {
        test::ClipGestureArea f(moveClips());
        auto project = std::make_shared<VelotrineProject>(*f.model.project());
        project->timeline.lockedLanes = { kMoveScreen0.id() };
        f.setProject(project);
        f.drag(f.at(kMoveScreen0, 212, 22), { { 200, 0 } });
        EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(1) }) << "a locked clip's release selects it";
    }
    {
        test::ClipGestureArea f(moveClips());
        auto project = std::make_shared<VelotrineProject>(*f.model.project());
        project->timeline.lockedLanes = { TimelineLane { TrackKind::music, 0 }.id() };
        f.setProject(project);
        f.session.setSelectedClipIDs({ clipId(1), clipId(5) });
        f.drag(f.at(kMoveScreen0, 212, 22), { { 100, 0 } });
        EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(5) }));
    }
}

TEST(ClipMoveGesture, previewsFollowThePointerAndALostReleaseReportsNothing)
{
    test::ClipGestureArea f(moveClips());
    const QPoint from = f.at(kMoveScreen0, 212, 22);
    f.press(from);
    f.move(from + QPoint(50, 0));
    f.move(from + QPoint(100, 30));
    const TimelinePanelState& s = f.model.state();
    ASSERT_TRUE(s.clipPreview.contains(clipId(1)));
    EXPECT_DOUBLE_EQ(s.clipPreview.value(clipId(1)).start, 2);
    const TimelineLane newLayer { TrackKind::screen, 1 };
    EXPECT_EQ(s.clipLanePreview.value(clipId(1)), newLayer);
    EXPECT_EQ(s.moveTargetLane, newLayer);
    EXPECT_TRUE(f.model.lanes().contains(newLayer)) << "the new layer is shown while it is targeted";
    EXPECT_EQ(f.viewport()->cursor().shape(), Qt::ClosedHandCursor);
    QEvent ungrab(QEvent::UngrabMouse);
    QApplication::sendEvent(f.viewport(), &ungrab);
    EXPECT_TRUE(f.moves.isEmpty());
    EXPECT_TRUE(s.clipPreview.isEmpty());
    EXPECT_TRUE(s.clipLanePreview.isEmpty());
    EXPECT_FALSE(s.moveTargetLane);
    EXPECT_FALSE(f.model.lanes().contains(newLayer));
    // The next press starts afresh: a plain click selects and reports nothing.
    f.drag(f.at(TimelineLane { TrackKind::screen, 0 }, 712, 22), {});
    EXPECT_TRUE(f.moves.isEmpty());
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(3) });
}

TEST(ClipMoveGesture, aCommittedMoveIgnoresTheClearingClickThatFollows)
{
    test::ClipGestureArea f(moveClips());
    f.drag(f.at(kMoveScreen0, 212, 22), { { 100, 0 } });
    ASSERT_EQ(f.moves.size(), 1);
    f.now += 0.3;
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.at(kMoveScreen0, 500, 22));
    EXPECT_FALSE(f.session.selectedClipIDs().isEmpty());
    f.now += 0.1;
    QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.at(kMoveScreen0, 500, 22));
    EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
}

TEST(ClipMoveGesture, movesThatChangeNoPreviewAskForNoRepaint)
{
    struct Case {
        const char* name;
        TimelineLane lane;
        double laneX;
        double rowY;
        QPoint offset;
    };
    const Case cases[] = {
        { "a clip move", kMoveScreen0, 212, 22, { 120, 30 } },
        { "a trim", kMoveScreen0, 309, 22, { -40, 0 } },
        { "a marquee", kMoveScreen0, 500, 22, { 200, 0 } },
    };
    for (const Case& c : cases) {
        test::ClipGestureArea f(moveClips());
        int repaints = 0;
        QObject::connect(&f.model, &TimelinePanelModel::repaintRequested, [&repaints] { ++repaints; });
        const QPoint from = f.at(c.lane, c.laneX, c.rowY);
        f.press(from);
        f.move(from + c.offset);
        EXPECT_GT(repaints, 0) << c.name << ": the first move shows";
        repaints = 0;
        for (int i = 0; i < 5; ++i)
            f.move(from + c.offset);
        EXPECT_EQ(repaints, 0) << c.name;
        f.release(from + c.offset);
    }
}

} // namespace
} // namespace velotrine
