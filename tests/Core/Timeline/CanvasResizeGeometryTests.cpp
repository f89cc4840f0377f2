#include "Core/Timeline/CanvasResizeGeometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

namespace velotrine {
namespace {

using Corner = CanvasResizeGeometry::Corner;
using Edge = CanvasResizeGeometry::Edge;

LayerTransform pose(double x, double y, double w, double h, double rotation = 0)
{
    LayerTransform t;
    t.x = x;
    t.y = y;
    t.width = w;
    t.height = h;
    t.rotation = rotation;
    return t;
}

struct ResizeCase {
    const char* name;
    LayerTransform start;
    std::variant<Corner, Edge> handle;
    QPointF movement; // stage points, y down
    double viewScale = 1;
    bool fromCentre = false;
    bool keepAspect = false;
    double minimum = 0.08;
    LayerTransform expected;
};

TEST(CanvasResizeGeometry, cornerAndEdgeResizes_followThePointerWithinTheLimits)
{
    const LayerTransform square = pose(0.5, 0.5, 0.2, 0.2);
    const ResizeCase cases[] = {
        { "bottom-trailing 100 right, 50 down", square, Corner::bottomTrailing, { 100, 50 }, 1, false, false, 0.08,
            pose(0.55, 0.55, 0.3, 0.3) },
        { "at view zoom 2 half the change", square, Corner::bottomTrailing, { 100, 50 }, 2, false, false, 0.08,
            pose(0.525, 0.525, 0.25, 0.25) },
        { "with Shift about the centre", square, Corner::bottomTrailing, { 100, 50 }, 1, true, false, 0.08,
            pose(0.5, 0.5, 0.4, 0.4) },
        { "top-trailing moves the top and the right", square, Corner::topTrailing, { 100, -50 }, 1, false, false, 0.08,
            pose(0.55, 0.45, 0.3, 0.3) },
        { "a start side under 0.05 counts as 0.05 for the aspect", pose(0.5, 0.5, 0.02, 0.02), Corner::bottomTrailing,
            { 100, 0 }, 1, false, true, 0, pose(0.55, 0.55, 0.12, 0.12) },
        { "0.3 by 0.01 keeps an aspect of 6", pose(0.5, 0.5, 0.3, 0.01), Corner::bottomTrailing, { 0, 0 }, 1, false,
            true, 0, pose(0.5, 0.52, 0.3, 0.05) },
        { "growth stops at four canvas widths", square, Corner::bottomTrailing, { 10000, 0 }, 1, false, false, 0.08,
            pose(0.4 + 2, 0.5, 4, 0.2) },
        { "a centre pushed past 3 is clamped", pose(2.95, 0.5, 0.2, 0.2), Corner::bottomTrailing, { 1000, 0 }, 1, false,
            false, 0.08, pose(3, 0.5, 1.2, 0.2) },
        { "a centre pushed past -2 is clamped", pose(-1.95, 0.5, 0.2, 0.2), Corner::topLeading, { -1000, 0 }, 1, false,
            false, 0.08, pose(-2, 0.5, 1.2, 0.2) },
        { "top-leading below the minimum keeps the right edge", square, Corner::topLeading, { 150, 0 }, 1, false, false,
            0.08, pose(0.56, 0.5, 0.08, 0.2) },
        { "dragged past the far side, the box flips", square, Corner::topLeading, { 300, 0 }, 1, false, false, 0.08,
            pose(0.65, 0.5, 0.1, 0.2) },
        { "the leading edge below the minimum stays on the raw midpoint", square, Edge::leading, { 150, 0 }, 1, false,
            false, 0.08, pose(0.575, 0.5, 0.08, 0.2) },
        { "the bottom edge moves only the bottom", square, Edge::bottom, { 0, 50 }, 1, false, false, 0.08,
            pose(0.5, 0.55, 0.2, 0.3) },
        { "the top edge with Shift mirrors the bottom", square, Edge::top, { 0, -50 }, 1, true, false, 0.08,
            pose(0.5, 0.5, 0.2, 0.4) },
        { "at 90 degrees a drag straight down widens the layer", pose(0.5, 0.5, 0.2, 0.2, 90), Corner::bottomTrailing,
            { 0, 50 }, 1, false, false, 0.08, pose(0.55, 0.5, 0.3, 0.2, 90) },
    };
    for (const ResizeCase& c : cases) {
        CanvasResizeGeometry::Start start;
        start.pose = c.start;
        start.point = QPointF(400, 300);
        start.canvasSize = QSizeF(1000, 500);
        start.viewScale = c.viewScale;
        start.minWidth = c.minimum;
        start.minHeight = c.minimum;
        start.keepAspect = c.keepAspect;
        const CanvasResizeGeometry::Delta delta
            = CanvasResizeGeometry::windowDelta(start, start.point + c.movement, true);
        const LayerTransform result = std::holds_alternative<Corner>(c.handle)
            ? CanvasResizeGeometry::cornerResize(start, std::get<Corner>(c.handle), delta, c.fromCentre)
            : CanvasResizeGeometry::edgeResize(start, std::get<Edge>(c.handle), delta, c.fromCentre);
        EXPECT_NEAR(result.x, c.expected.x, 1e-9) << c.name;
        EXPECT_NEAR(result.y, c.expected.y, 1e-9) << c.name;
        EXPECT_NEAR(result.width, c.expected.width, 1e-9) << c.name;
        EXPECT_NEAR(result.height, c.expected.height, 1e-9) << c.name;
        EXPECT_EQ(result.rotation, c.start.rotation) << c.name;
    }
}

struct LockCase {
    const char* name;
    QList<QPointF> positions; // offsets from the press, in order
    bool expected;
};

TEST(CanvasResizeGeometry, windowDelta_decidesTheDrivingSideInsideTheSixPointDiamondOnly)
{
    const LockCase cases[] = {
        { "3 right then 10 down stays width", { { 3, 0 }, { 3, 10 } }, true },
        { "first 2 right and 3 down: height", { { 2, 3 } }, false },
        { "height decided, then far to the right: still height", { { 0, 4 }, { 300, 4 } }, false },
        { "back inside the diamond decides again", { { 0, 4 }, { 300, 4 }, { 4, 1 } }, true },
    };
    for (const LockCase& c : cases) {
        CanvasResizeGeometry::Start start;
        start.pose = pose(0.5, 0.5, 0.4, 0.2);
        start.canvasSize = QSizeF(1000, 500);
        start.keepAspect = true;
        bool lock = true;
        for (const QPointF& offset : c.positions)
            lock = CanvasResizeGeometry::windowDelta(start, start.point + offset, lock).lockToWidth;
        EXPECT_EQ(lock, c.expected) << c.name;
    }
}

TEST(CanvasResizeGeometry, keepAspect_letsTheDecidedSideDriveTheOther)
{
    CanvasResizeGeometry::Start start;
    start.pose = pose(0.5, 0.5, 0.4, 0.2);
    start.canvasSize = QSizeF(1000, 500);
    start.keepAspect = true;
    // Width decided first: 100 points right widens by 0.1 and the height follows at aspect 2.
    CanvasResizeGeometry::Delta delta = CanvasResizeGeometry::windowDelta(start, { 3, 0 }, true);
    delta = CanvasResizeGeometry::windowDelta(start, { 100, 10 }, delta.lockToWidth);
    LayerTransform result = CanvasResizeGeometry::cornerResize(start, Corner::bottomTrailing, delta, false);
    EXPECT_NEAR(result.width, 0.5, 1e-9);
    EXPECT_NEAR(result.height, 0.25, 1e-9);
    // Height decided first: later horizontal movement does not drive.
    delta = CanvasResizeGeometry::windowDelta(start, { 0, 3 }, true);
    delta = CanvasResizeGeometry::windowDelta(start, { 200, 25 }, delta.lockToWidth);
    result = CanvasResizeGeometry::cornerResize(start, Corner::bottomTrailing, delta, false);
    EXPECT_NEAR(result.height, 0.25, 1e-9);
    EXPECT_NEAR(result.width, 0.5, 1e-9);
    EXPECT_NEAR(result.x, 0.3 + 0.25, 1e-9); // the leading edge stays
}

} // namespace
} // namespace velotrine
