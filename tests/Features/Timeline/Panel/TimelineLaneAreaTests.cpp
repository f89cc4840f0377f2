#include "Features/Timeline/Panel/TimelineLaneArea.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/EditorSession/PlayheadScrubOverlay.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineWheelZoom.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::timelineClip;

TEST(TimelineWheelZoom, theFactorFollowsTheTravelAndTheModifiers)
{
    struct Case {
        const char* name;
        QPoint pixel;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        std::optional<double> factor;
    };
    const double most = std::pow(2.0, 1.024);
    const QList<Case> cases = {
        { "pixel delta beyond the clamp", QPoint(0, 100), QPoint(0, 120), Qt::AltModifier, most },
        { "the clamp itself", QPoint(0, 32), QPoint(), Qt::AltModifier, most },
        { "out, clamped", QPoint(0, -100), QPoint(), Qt::ControlModifier, 1 / most },
        { "one notch", QPoint(), QPoint(0, 120), Qt::ControlModifier, std::pow(2.0, 0.384) },
        { "X11's sideways Alt-wheel", QPoint(), QPoint(120, 0), Qt::AltModifier, std::pow(2.0, 0.384) },
        { "too little", QPoint(), QPoint(0, 0), Qt::AltModifier, std::nullopt },
        { "Meta with Alt scrolls", QPoint(), QPoint(0, 120), Qt::AltModifier | Qt::MetaModifier, std::nullopt },
        { "no modifier scrolls", QPoint(), QPoint(0, 120), Qt::NoModifier, std::nullopt },
        { "a touchpad step with Alt", QPoint(0, 1), QPoint(0, 1), Qt::AltModifier, std::pow(2.0, 0.032) },
        { "Ctrl with Meta scrolls", QPoint(), QPoint(0, 120), Qt::ControlModifier | Qt::MetaModifier, std::nullopt },
        { "no vertical pixels: the horizontal ones", QPoint(-3, 0), QPoint(-3, 0), Qt::AltModifier,
            std::pow(2.0, -0.096) },
    };
    for (const Case& c : cases) {
        const std::optional<double> factor = TimelineWheelZoom::factor(c.pixel, c.angle, c.modifiers);
        ASSERT_EQ(factor.has_value(), c.factor.has_value()) << c.name;
        if (factor) {
            EXPECT_NEAR(*factor, *c.factor, 1e-12) << c.name;
        }
    }
    EXPECT_NEAR(most, 2.0336, 1e-4);
}

// A pinch zooms by 55 points of travel per unit of Qt's value, whatever the modifiers, from a
// travel of 0.01 on (a wheel needs 0.05).
TEST(TimelineWheelZoom, aPinchZoomsFromTheSmallestStep)
{
    struct Case {
        double value;
        std::optional<double> factor;
    };
    for (const Case& c : { Case { 0.02, std::pow(2.0, 0.032 * 1.1) }, Case { -0.02, std::pow(2.0, -0.032 * 1.1) },
             Case { 0.0005, std::pow(2.0, 0.032 * 0.0275) }, Case { 0.0001, std::nullopt },
             Case { 5, std::pow(2.0, 1.024) } }) {
        const std::optional<double> factor = TimelineWheelZoom::pinchFactor(c.value);
        ASSERT_EQ(factor.has_value(), c.factor.has_value()) << c.value;
        if (factor) {
            EXPECT_NEAR(*factor, *c.factor, 1e-12) << c.value;
        }
    }
}

struct AreaFixture : test::LaneAreaFixture {
    AreaFixture()
    {
        session.setPixelsPerSecond(20);
        setProject(test::panelProject({
            timelineClip(1, TrackKind::screen, 0, 300),
            timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
            timelineClip(3, TrackKind::music, 0, 5),
        }));
        area->show();
    }
    void wheel(QPointF at, QPoint pixel, QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(
            at, viewport()->mapToGlobal(at), pixel, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport(), &event);
    }
};

TEST(TimelineLaneArea, anAltWheelZoomsAboutThePointerAndMetaScrolls)
{
    AreaFixture f;
    f.area->horizontalScrollBar()->setValue(300);
    f.now += 1; // the zoom of the set-up is over
    const QPointF at(600, 80);
    f.model.setTracksPointer(at);
    const double before = f.model.timeScale().timeAtPaneX(at.x(), 20, -300);
    f.wheel(at, QPoint(0, 100), QPoint(0, 120), Qt::AltModifier);
    EXPECT_NEAR(f.session.pixelsPerSecond(), 20 * std::pow(2.0, 1.024), 1e-9);
    EXPECT_NEAR(f.model.paneX(before), at.x(), 0.5) << "the time under the pointer stays put";

    const double pps = f.session.pixelsPerSecond();
    const int scroll = f.area->horizontalScrollBar()->value();
    f.wheel(at, QPoint(), QPoint(0, -120), Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(f.session.pixelsPerSecond(), pps);
    EXPECT_NE(f.area->horizontalScrollBar()->value(), scroll);
}

TEST(TimelineLaneArea, aBlockingDragStopsTheWheelAndTheBarsButNotThePanelsRequests)
{
    AreaFixture f;
    QScrollBar* bar = f.area->horizontalScrollBar();
    bar->setValue(100);
    f.model.state().clipMoveBuffer.isActive = true;
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    f.wheel(QPointF(600, 80), QPoint(), QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(bar->value(), 100);
    f.model.scrollTimeline(100, 600);
    EXPECT_NE(bar->value(), 100) << "edge scrolling during a move";
    f.model.state().clipMoveBuffer.isActive = false;
    const int value = bar->value();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_GT(bar->value(), value);
}

TEST(TimelineLaneArea, scrollingMovesEverythingTogetherAndRelaysOutNothing)
{
    AreaFixture f;
    const int layouts = f.area->relayoutCount();
    f.session.setPlayhead(MediaTime(40));
    for (int value : { 7, 130, 611, 2 }) {
        f.area->horizontalScrollBar()->setValue(value);
        const TimelinePaintContext context = f.area->paintContext(f.viewport()->rect());
        EXPECT_EQ(context.scrollX, -value);
        EXPECT_DOUBLE_EQ(context.paneXForTime(40), f.model.paneX(40)) << value;
        EXPECT_NEAR(f.area->playheadLine()->lineX(), f.model.paneX(40), 1.0) << value;
    }
    EXPECT_EQ(f.area->relayoutCount(), layouts);
    f.session.setPixelsPerSecond(40);
    EXPECT_GT(f.area->relayoutCount(), layouts) << "a zoom does relayout";
}

// Paints its row opaque white.
class WhiteRows : public TimelineLaneRowDelegate {
public:
    bool handles(const TimelineLane&) const override { return true; }
    void paintRow(QPainter& painter, const TimelineRowContext& row) override { painter.fillRect(row.rect, Qt::white); }
};

TEST(TimelineLaneArea, aHiddenRowPaintsFaintAndKeepsItsHeight)
{
    AreaFixture f;
    auto project = test::panelProject({
        timelineClip(1, TrackKind::screen, 0, 300),
        timelineClip(2, TrackKind::overlays, 0, 5, 0, ClipKind::overlay),
    });
    f.setProject(project);
    const double height = f.area->layout().rows[1].height;
    project->timeline.hiddenLanes = { f.area->layout().rows[1].lane.id() };
    f.setProject(project);
    ASSERT_TRUE(project->timeline.isLaneHidden(f.area->layout().rows[1].lane));
    EXPECT_EQ(f.area->layout().rows[1].height, height);
    f.area->addRowDelegate(std::make_shared<WhiteRows>());
    const QImage image = f.render();
    const QColor shown = image.pixelColor(QPoint(400, int(f.area->layout().rows[0].top + 10)));
    const QColor hidden = image.pixelColor(QPoint(400, int(f.area->layout().rows[1].top + 10)));
    const QColor surface = VelotrineChromeContext::palette().surface;
    EXPECT_EQ(shown, QColor(Qt::white));
    EXPECT_NEAR(hidden.redF(), surface.redF() * 0.65 + 0.35, 0.02);
    EXPECT_NEAR(hidden.blueF(), surface.blueF() * 0.65 + 0.35, 0.02);
}

} // namespace
} // namespace velotrine
