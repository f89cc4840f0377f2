#include "Features/Editor/Preview/Chrome/CanvasChromeGeometry.h"

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using Region = CanvasChromeGeometry::Region;

// A box at the stage's canvas origin, upright unless turned.
CanvasChromeConfig chromeBox(double w, double h, double rotation = 0)
{
    CanvasChromeConfig config;
    config.box = QRectF(100, 100, w, h);
    config.canvasSize = QSizeF(1000, 700);
    config.clip.transform.rotation = rotation;
    config.showsRadiusHandle = true;
    config.showsEdgeHandles = true;
    config.minWidth = config.minHeight = 0.08;
    return config;
}

struct PassCase {
    const char* name;
    CanvasChromeConfig config;
    QPointF local; // box-local point
    bool expected;
};

TEST(CanvasChromeGeometry, passesThrough_onlyOnTheControlsOfTheChrome)
{
    CanvasChromeConfig big = chromeBox(400, 300);
    CanvasChromeConfig tiny = chromeBox(20, 20);
    CanvasChromeConfig noRadius = big;
    noRadius.showsRadiusHandle = false;
    CanvasChromeConfig rotateTool = big;
    rotateTool.rotateToolActive = true;
    CanvasChromeConfig openPath = big;
    openPath.pathChrome = true;
    openPath.pathPoints = { { 0.1, 0.1, {}, {} }, { 0.5, 0.5, {}, PathTangent { 0.1, 0 } }, { 0.9, 0.2, {}, {} } };
    openPath.selectedPathPoint = 0;
    CanvasChromeConfig closedPath = openPath;
    closedPath.pathPoints.append(closedPath.pathPoints.first());
    const PassCase cases[] = {
        { "10 from a corner", big, { 400 - 7, 300 - 7 }, true },
        { "40 straight above the top-left corner", big, { 0, -40 }, false },
        { "20 from the rotate knob", big, { 200 + 20, -26 }, true },
        { "25 from the rotate knob", big, { 200 + 25, -26 }, false },
        { "a radius handle at the floor", big, { 22, 22 }, true },
        { "where a radius handle would be without one", noRadius, { 22, 22 }, false },
        { "a small box's corner reach is 8", tiny, { -7.9, 0 }, true },
        { "a small box's corner beyond 8", tiny, { -8.1, 0 }, false },
        { "a small box's edge reach is 5.76", tiny, { 10, 20 + 5.7 }, true },
        { "a small box's edge beyond 5.76", tiny, { 10, 20 + 5.8 }, false },
        { "rotate tool: anywhere in the padded frame", rotateTool, { 200, 150 }, true },
        { "rotate tool: in the pad", rotateTool, { -40, 150 }, true },
        { "rotate tool: outside the pad", rotateTool, { -45, 150 }, false },
        { "rotate tool: on a corner knob still a knob", rotateTool, { 2, 2 }, true },
        { "open path: on a point", openPath, { 0.5 * 400 + 17, 0.5 * 300 }, true },
        { "open path: on a curve handle", openPath, { 0.6 * 400, 0.5 * 300 + 17 }, true },
        { "open path: no resize knobs", openPath, { 400 - 5, 300 - 5 }, false },
        { "open path: the selected point's pull-out knob to the right", openPath, { 40 + 28, 30 }, true },
        { "open path: and to the left", openPath, { 40 - 28, 30 }, true },
        { "open path: beyond 18 of every point", openPath, { 40, 30 + 19 }, false },
        { "closed path keeps its resize knobs", closedPath, { 400 - 5, 300 - 5 }, true },
    };
    for (const PassCase& c : cases) {
        const CanvasChromeGeometry geometry(c.config, QTransform());
        EXPECT_EQ(geometry.passesThrough(c.local), c.expected) << c.name;
    }
}

TEST(CanvasChromeGeometry, passesThrough_inStageTermsWhateverTheViewZoom)
{
    const CanvasChromeConfig config = chromeBox(400, 300, 30);
    // The chrome scales with the zoom: a point's answer depends on where it lies on the layer.
    for (const double zoom : { 0.5, 1.0, 2.0 }) {
        const CanvasChromeGeometry geometry(config, QTransform::fromScale(zoom, zoom));
        const QPointF corner = geometry.localToWidget().map(QPointF(400, 300) + QPointF(7, 7));
        const QPointF outside = geometry.localToWidget().map(QPointF(0, -40));
        EXPECT_TRUE(geometry.passesThrough(geometry.local(corner))) << zoom;
        EXPECT_FALSE(geometry.passesThrough(geometry.local(outside))) << zoom;
    }
}

struct HitCase {
    const char* name;
    CanvasChromeConfig config;
    QPointF local;
    CanvasChromeGeometry::Hit expected;
};

TEST(CanvasChromeGeometry, hitTest_frontmostRegionWins)
{
    CanvasChromeConfig big = chromeBox(400, 300);
    CanvasChromeConfig aspect = big;
    aspect.keepAspect = true;
    CanvasChromeConfig narrow = chromeBox(28, 200);
    CanvasChromeConfig rotateTool = big;
    rotateTool.rotateToolActive = true;
    // A box so small that every radius handle lies 10 from the press.
    CanvasChromeConfig stalkNearRadius = chromeBox(30, 40);
    const HitCase cases[] = {
        { "the bottom-trailing corner square", big, { 400 + 12, 300 - 12 }, { Region::corner, 3 } },
        { "the top edge square", big, { 200, 11 }, { Region::edge, 0 } },
        { "the leading edge square", big, { -11, 150 }, { Region::edge, 2 } },
        { "keepAspect hides the edge knobs", aspect, { 200, 300 }, {} },
        { "the rotate knob within 26", big, { 200 + 25, -26 }, { Region::rotate, 0 } },
        { "beyond 26 of the rotate knob", big, { 200 + 27, -26 }, {} },
        { "the nearest radius handle", big, { 30, 30 }, { Region::radius, 0 } },
        { "no radius handles on a box 28 wide", narrow, { 22, 22 }, {} },
        { "rotate tool: inside the box rotates", rotateTool, { 200, 150 }, { Region::rotate, 0 } },
        { "rotate tool: within 9 of a corner resizes", rotateTool, { -8, 0 }, { Region::corner, 0 } },
        { "rotate tool: near a radius handle rounds", rotateTool, { 22, 22 }, { Region::radius, 0 } },
        { "the stalk knob near a radius handle rounds", stalkNearRadius, { 15, -5 }, { Region::radius, 0 } },
    };
    for (const HitCase& c : cases) {
        const CanvasChromeGeometry geometry(c.config, QTransform());
        EXPECT_EQ(geometry.hitTest(c.local), c.expected) << c.name;
    }
}

TEST(CanvasChromeGeometry, hitTest_equidistantRadiusHandlesGoToTheLowerIndex)
{
    const CanvasChromeGeometry geometry(chromeBox(60, 60), QTransform());
    const auto handles = geometry.radiusHandles();
    const QPointF between = (handles[0] + handles[1]) / 2; // 13.2 from each
    EXPECT_EQ(geometry.hitTest(between), (CanvasChromeGeometry::Hit { Region::radius, 0 }));
    const QPointF lower = (handles[2] + handles[3]) / 2;
    EXPECT_EQ(geometry.hitTest(lower), (CanvasChromeGeometry::Hit { Region::radius, 2 }));
}

TEST(CanvasChromeGeometry, mapsThroughTheLayersTurnAndTheViewZoom)
{
    const CanvasChromeGeometry geometry(chromeBox(200, 100, 90), QTransform::fromScale(2, 2));
    // The layer's own top-left corner, turned a quarter clockwise about the centre (200, 150).
    const QPointF corner = geometry.localToWidget().map(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), 2 * 250, 1e-9);
    EXPECT_NEAR(corner.y(), 2 * 50, 1e-9);
    const QPointF back = geometry.local(corner);
    EXPECT_NEAR(back.x(), 0, 1e-9);
    EXPECT_NEAR(back.y(), 0, 1e-9);
}

} // namespace
} // namespace velotrine::test
