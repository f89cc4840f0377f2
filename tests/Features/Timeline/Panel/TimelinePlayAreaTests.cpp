#include "Features/Timeline/Panel/TimelinePlayAreaEdits.h"

#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineRulerLayer.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;
using Bounds = TimelinePlayAreaEdits::Bounds;

TEST(TimelinePlayAreaEdits, editsKeepTheMinimumAndStayOnTheScale)
{
    struct Case {
        const char* name;
        Bounds result;
        Bounds expected;
    };
    namespace E = TimelinePlayAreaEdits;
    const QList<Case> cases = {
        { "a trim of the start stops 0.25 s before the end", E::leadingTrimmed({ 2, 4 }, 5, 0, 30), { 3.75, 4 } },
        { "a trim of the end stops 0.25 s after the start", E::trailingTrimmed({ 2, 4 }, -5, 0, 30), { 2, 2.25 } },
        { "a move stops at the start", E::moved({ 2, 4 }, -10, 0, 30), { 0, 2 } },
        { "a move stops at the end", E::moved({ 2, 4 }, 40, 0, 30), { 28, 30 } },
        // A 0.1 s area at 0 s, as "Loop Selected Clips" may leave.
        { "a short area trimmed at its start", E::leadingTrimmed({ 0, 0.1 }, -1, 0, 30), { 0, 0.25 } },
        { "a short area trimmed at its end", E::trailingTrimmed({ 0, 0.1 }, -1, 0, 30), { 0, 0.25 } },
        { "a short area moved left", E::moved({ 0, 0.1 }, -1, 0, 30), { 0, 0.1 } },
        { "a short area at the end trimmed", E::trailingTrimmed({ 29.9, 30 }, 1, 0, 30), { 29.75, 30 } },
        { "an area longer than the scale moved", E::moved({ 0, 40 }, 3, 0, 30), { 0, 30 } },
        { "inside a compound", E::leadingTrimmed({ 100.05, 100.1 }, -2, 100, 130), { 100, 100.25 } },
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.result.first, c.expected.first, 1e-9) << c.name;
        EXPECT_NEAR(c.result.second, c.expected.second, 1e-9) << c.name;
    }
}

TEST(TimelinePlayAreaEdits, aSettingClickMakesTheDefaultArea)
{
    struct Case {
        double t;
        double duration;
        Bounds expected;
    };
    for (const Case& c : { Case { 10, 30, { 8.8, 11.2 } }, Case { 1, 2, { 0.75, 1.25 } },
             Case { 50, 100, { 48.5, 51.5 } }, Case { 29.5, 30, { 27.6, 30 } }, Case { 0, 30, { 0, 2.4 } } }) {
        const Bounds area = TimelinePlayAreaEdits::defaultArea(c.t, 0, c.duration);
        EXPECT_NEAR(area.first, c.expected.first, 1e-9) << c.t << " on " << c.duration;
        EXPECT_NEAR(area.second, c.expected.second, 1e-9) << c.t << " on " << c.duration;
    }
}

struct RulerFixture : test::LaneAreaFixture {
    RulerFixture()
    {
        session.setSnapEnabled(false);
        session.setPixelsPerSecond(20);
        setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 30) }));
        area->show();
    }
    void mouse(QEvent::Type type, double x, Qt::MouseButtons buttons, double y = 10)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, viewport()->mapToGlobal(at),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
        QApplication::sendEvent(viewport(), &event);
    }
    double x(double seconds) const { return model.paneX(seconds); }
};

TEST(TimelinePlayAreaRuler, settingModeDrawsAnAreaAndAClickCentresOne)
{
    RulerFixture f;
    f.session.setIsSettingPlayArea(true);
    f.mouse(QEvent::MouseButtonPress, f.x(12), Qt::LeftButton);
    f.mouse(QEvent::MouseMove, f.x(6), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.x(6), Qt::NoButton);
    EXPECT_NEAR(*f.session.playRangeStart(), 6, 0.05) << "right to left gives start < end";
    EXPECT_NEAR(*f.session.playRangeEnd(), 12, 0.05);
    EXPECT_FALSE(f.session.isSettingPlayArea());
    EXPECT_TRUE(f.session.playbackLoop());
    EXPECT_FALSE(f.model.state().playAreaSetOrigin);

    f.session.setIsSettingPlayArea(true);
    f.session.setPlayRangeStart(std::nullopt);
    f.session.setPlayRangeEnd(std::nullopt);
    f.mouse(QEvent::MouseButtonPress, f.x(10), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.x(10), Qt::NoButton);
    EXPECT_NEAR(*f.session.playRangeStart(), 8.8, 0.05);
    EXPECT_NEAR(*f.session.playRangeEnd(), 11.2, 0.05);
}

TEST(TimelinePlayAreaRuler, pressesOnTheHandleTheEdgesAndTheBodyDoTheirOwnThing)
{
    RulerFixture f;
    f.session.setPlayRangeStart(5.0);
    f.session.setPlayRangeEnd(15.0);
    f.session.setPlayhead(MediaTime(10));
    const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
    TimelineRulerLayer ruler(f.model);
    const QRectF area = *ruler.playAreaRect(context);

    // The playhead handle inside the area scrubs.
    f.mouse(QEvent::MouseButtonPress, f.x(10), Qt::LeftButton);
    EXPECT_TRUE(f.model.state().scrubOriginSeconds);
    f.mouse(QEvent::MouseButtonRelease, f.x(10), Qt::NoButton);
    EXPECT_EQ(*f.session.playRangeStart(), 5.0);

    // The leading handle trims.
    f.mouse(QEvent::MouseButtonPress, area.left() + 4, Qt::LeftButton);
    f.mouse(QEvent::MouseMove, area.left() + 44, Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, area.left() + 44, Qt::NoButton);
    EXPECT_NEAR(*f.session.playRangeStart(), 7, 1e-9);
    EXPECT_EQ(*f.session.playRangeEnd(), 15.0);
    EXPECT_FALSE(f.model.state().playAreaDragKind);

    // The body moves; Escape during the move puts the bounds back.
    f.mouse(QEvent::MouseButtonPress, f.x(12), Qt::LeftButton);
    f.mouse(QEvent::MouseMove, f.x(12) + 20, Qt::LeftButton);
    EXPECT_NEAR(*f.session.playRangeStart(), 8, 1e-9);
    EXPECT_NEAR(*f.session.playRangeEnd(), 16, 1e-9);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.area.get(), &escape);
    EXPECT_NEAR(*f.session.playRangeStart(), 7, 1e-9);
    EXPECT_NEAR(*f.session.playRangeEnd(), 15, 1e-9);
    EXPECT_FALSE(f.model.state().playAreaDragKind);
}

TEST(TimelinePlayAreaRuler, theAreaAndTheBandKeepTheirSmallestWidths)
{
    RulerFixture f;
    f.session.setPlayRangeStart(5.0);
    f.session.setPlayRangeEnd(5.1); // 2 points at 20 pt/s
    TimelineRulerLayer ruler(f.model);
    const QRectF area = *ruler.playAreaRect(f.area->paintContext(f.viewport()->rect()));
    EXPECT_EQ(area.width(), 18);
    EXPECT_EQ(area.height(), 18);
    EXPECT_EQ(area.top(), 2);
    const QImage image = f.render();
    // The band is at least 4 points wide: its trailing line lies 3 points after its start.
    const int left = int(f.x(5));
    const QColor inside = image.pixelColor(left + 3, 120);
    const QColor outside = image.pixelColor(left + 8, 120);
    EXPECT_NE(inside, outside);
}

} // namespace
} // namespace velotrine
