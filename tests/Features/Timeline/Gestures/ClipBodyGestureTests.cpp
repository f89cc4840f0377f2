#include "Features/Timeline/Gestures/ClipBodyGesture.h"
#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"

#include "Features/Timeline/Blocks/ClipLaneAreaFixture.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"

#include <QHelpEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kScreen0 = TimelineLane::of(TrackKind::screen, 0);

struct GestureArea : test::ClipLaneArea {
    Qt::KeyboardModifiers held;
    GestureArea()
        : ClipLaneArea({ timelineClip(1, TrackKind::screen, 1, 2), timelineClip(2, TrackKind::screen, 4, 0.001),
            timelineClip(3, TrackKind::screen, 6, 2) })
    {
        model.setModifierSource([this] { return held; });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::clipsMoved, [this](const QList<ClipMove>&) { moved = true; });
    }
    bool moved = false;
    void move(QPoint to, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(to), viewport()->mapToGlobal(QPointF(to)), Qt::NoButton, buttons,
            Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
};

TEST(ClipBlockGestures, aClickSelectsOnReleaseAndADragMovesInstead)
{
    struct Case {
        const char* name;
        double laneX;
        int travel;
        bool selects;
    };
    const Case cases[] = {
        { "the body", 212, 0, true },
        { "the body, 5 pt of travel", 212, 5, true },
        { "the body, 7 pt of travel moves the clip", 212, 7, false },
        { "the leading trim zone", 114, 0, true },
        { "the trailing trim zone", 309, 0, true },
        { "a 1 ms stub", 412.4, 0, true },
    };
    for (const Case& c : cases) {
        GestureArea f;
        const QPoint at = f.at(kScreen0, c.laneX, 22);
        const QUuid expected = c.laneX > 400 ? clipId(2) : clipId(1);
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty()) << c.name << ": nothing on the press";
        const QPoint to = at + QPoint(c.travel, 0);
        if (c.travel)
            f.move(to);
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, to);
        EXPECT_TRUE(f.session.selectedClipIDs().contains(expected)) << c.name << ": a move selects its clip too";
        EXPECT_EQ(f.moved, !c.selects) << c.name;
        EXPECT_GE(f.calls.calls.count(QStringLiteral("focus")), 1) << c.name << ": the timeline is the edit surface";
    }
}

TEST(ClipBlockGestures, hitsFrontToBackWithCursorsAndTooltips)
{
    GestureArea f;
    f.session.setSelectedClipIDs({ clipId(1) });
    const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
    auto first = [&](double laneX) {
        TimelinePointer pointer;
        pointer.pane = QPointF(f.at(kScreen0, laneX, 22)) + QPointF(0.5, 0.5);
        return f.area->router().hitTest(pointer, context).first();
    };
    EXPECT_EQ(first(113).cursor, Qt::SizeHorCursor);
    EXPECT_EQ(first(212).cursor, Qt::OpenHandCursor);
    EXPECT_TRUE(first(212).toolTip.startsWith(QStringLiteral("Click to select")));
    EXPECT_EQ(first(412).cursor, Qt::ArrowCursor) << "a stub has no cursor";
    EXPECT_TRUE(first(412).toolTip.isEmpty()) << "nor a tooltip";
    EXPECT_TRUE(dynamic_cast<ClipBodyGesture*>(first(412).gesture.get()));
    EXPECT_FALSE(dynamic_cast<ClipBodyGesture*>(first(500).gesture.get())) << "the lane background";
    EXPECT_EQ(first(500).gesture, f.area->rowsLayer().blankAreaGesture());
}

TEST(ClipBlockGestures, emptyLaneSpaceClearsUnlessADragRunsOrAMoveJustEnded)
{
    struct Case {
        const char* name;
        std::function<void(TimelinePanelState&, double& now)> setUp;
        bool clears;
    };
    const Case cases[] = {
        { "idle", [](TimelinePanelState&, double&) {}, true },
        { "a drag session",
            [](TimelinePanelState& s, double&) { s.dragSession = DragSession { DragSession::Marquee {} }; }, false },
        { "an active move", [](TimelinePanelState& s, double&) { s.clipMoveBuffer.isActive = true; }, false },
        { "a zoom edge drag", [](TimelinePanelState& s, double&) { s.zoomDragBuffer.edgeID = clipId(1001); }, false },
        { "a zoom move", [](TimelinePanelState& s, double&) { s.zoomDragBuffer.isMoveActive = true; }, false },
        { "within 0.35 s of a move",
            [](TimelinePanelState& s, double& now) {
                s.ignoreSelectionClearUntil = now + 0.35;
                now += 0.3;
            },
            false },
        { "after it",
            [](TimelinePanelState& s, double& now) {
                s.ignoreSelectionClearUntil = now + 0.35;
                now += 0.4;
            },
            true },
    };
    for (const Case& c : cases) {
        GestureArea f;
        f.session.setSelectedClipIDs({ clipId(3) });
        f.session.setSelectedZoomIDs({ clipId(1001) });
        f.session.setPlayhead(MediaTime(2.5));
        c.setUp(f.model.state(), f.now);
        QTest::mouseClick(f.viewport(), Qt::LeftButton, {}, f.at(kScreen0, 520, 22));
        EXPECT_EQ(f.session.selectedClipIDs().isEmpty(), c.clears) << c.name;
        EXPECT_EQ(f.session.selectedZoomIDs().isEmpty(), c.clears) << c.name;
        EXPECT_DOUBLE_EQ(f.session.playhead().seconds, 2.5) << c.name << ": no scrub";
    }
}

TEST(ClipBlockGestures, aLostReleaseLeavesNoDragStateBehind)
{
    struct Case {
        const char* name;
        std::function<void(GestureArea&)> lose;
        // The cursor after: the arrow, or what the next hover finds.
        Qt::CursorShape cursor = Qt::ArrowCursor;
    };
    const Case cases[] = {
        { "an ungrab",
            [](GestureArea& f) {
                QEvent e(QEvent::UngrabMouse);
                QApplication::sendEvent(f.viewport(), &e);
            } },
        { "the window deactivated",
            [](GestureArea& f) {
                QEvent e(QEvent::WindowDeactivate);
                QApplication::sendEvent(f.viewport(), &e);
            } },
        { "a move with the button up", [](GestureArea& f) { f.move(f.at(kScreen0, 260, 22), Qt::NoButton); },
            Qt::OpenHandCursor },
        { "Escape", [](GestureArea& f) { QTest::keyClick(f.viewport(), Qt::Key_Escape); } },
    };
    for (const Case& c : cases) {
        GestureArea f;
        QTest::mousePress(f.viewport(), Qt::LeftButton, {}, f.at(kScreen0, 212, 22));
        // What a move in progress would have written.
        TimelinePanelState& s = f.model.state();
        s.clipMoveBuffer.isActive = true;
        s.clipMoveBuffer.ids = { clipId(1) };
        s.clipMoveBuffer.homeLanes = { { clipId(1), kScreen0 } };
        s.clipPreview.insert(clipId(1), ClipGeometry { 3, 2 });
        s.clipLanePreview.insert(clipId(1), TimelineLane::of(TrackKind::screen, 1));
        s.dragSession = DragSession { DragSession::ClipMove { { clipId(1) }, {}, {}, clipId(1) } };
        s.marquee = MarqueeSession {};
        s.moveTargetLane = kScreen0;
        f.move(f.at(kScreen0, 240, 22));
        c.lose(f);
        EXPECT_FALSE(f.area->router().isPressed()) << c.name;
        EXPECT_TRUE(s.clipPreview.isEmpty()) << c.name;
        EXPECT_TRUE(s.clipLanePreview.isEmpty()) << c.name;
        EXPECT_EQ(s.clipMoveBuffer, ClipMoveBuffer()) << c.name;
        EXPECT_FALSE(s.dragSession) << c.name;
        EXPECT_FALSE(s.marquee) << c.name;
        EXPECT_FALSE(s.moveTargetLane) << c.name;
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty()) << c.name << ": no click ran";
        EXPECT_EQ(f.viewport()->cursor().shape(), c.cursor) << c.name;
    }
}

TEST(ClipBlockGestures, aDoubleClickOnACompoundOpensIt)
{
    test::ClipLaneArea f({ timelineClip(1, TrackKind::screen, 1, 2, 0, ClipKind::group) });
    QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.at(kScreen0, 212, 22));
    EXPECT_EQ(f.calls.calls.count(QStringLiteral("openCompound")), 1);
}

} // namespace
} // namespace velotrine
