#include "Core/Timeline/CanvasRotationMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

struct LocalPointCase {
    const char* name;
    QPointF point;
    QRectF box;
    double rotation;
    QPointF expected;
};

TEST(CanvasRotationMath, pointInLayerLocal_undoesTheLayersTurnAboutItsCentre)
{
    const LocalPointCase cases[] = {
        { "upright: minus the box origin", { 30, 20 }, { 10, 10, 200, 100 }, 0, { 20, 10 } },
        { "90 degrees: below the centre is the layer's right edge", { 100, 150 }, { 0, 0, 200, 100 }, 90, { 200, 50 } },
        { "180 degrees: the top-left corner is the bottom-right", { 0, 0 }, { 0, 0, 200, 100 }, 180, { 200, 100 } },
        { "-90 degrees: above the centre is the right edge", { 100, -50 }, { 0, 0, 200, 100 }, -90, { 200, 50 } },
    };
    for (const LocalPointCase& c : cases) {
        const QPointF local = CanvasRotationMath::pointInLayerLocal(c.point, c.box, c.rotation);
        EXPECT_NEAR(local.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(local.y(), c.expected.y(), 1e-9) << c.name;
    }
}

struct HandleCase {
    const char* name;
    double radius;
    double w;
    double h;
    std::array<QPointF, 4> expected;
};

TEST(CanvasRotationMath, radiusHandlePoints_sitOnTheDiagonalsBetweenTheFloorAndTheDepthLimit)
{
    const std::array<QPointF, 4> floor { QPointF(22, 22), QPointF(178, 22), QPointF(22, 78), QPointF(178, 78) };
    const HandleCase cases[] = {
        { "square corner: the floor", 0, 200, 100, floor },
        { "a radius under the floor", 10, 200, 100, floor },
        { "a radius under half a point counts as square", 0.3, 200, 100, floor },
        { "at the radius", 40, 200, 100, { QPointF(40, 40), QPointF(160, 40), QPointF(40, 60), QPointF(160, 60) } },
        { "never deeper than 0.42 of the short side", 60, 200, 100,
            { QPointF(42, 42), QPointF(158, 42), QPointF(42, 58), QPointF(158, 58) } },
        { "a box under a point measures as one", 0, 0.5, 0.5,
            { QPointF(0.28, 0.28), QPointF(0.22, 0.28), QPointF(0.28, 0.22), QPointF(0.22, 0.22) } },
    };
    for (const HandleCase& c : cases) {
        const std::array<QPointF, 4> points = CanvasRotationMath::radiusHandlePoints(c.radius, c.w, c.h);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(points[i].x(), c.expected[i].x(), 1e-9) << c.name << " handle " << i;
            EXPECT_NEAR(points[i].y(), c.expected[i].y(), 1e-9) << c.name << " handle " << i;
        }
    }
}

struct KnobCase {
    const char* name;
    QPointF point;
    bool expected;
};

TEST(CanvasRotationMath, isOnResizeKnob_isStrictlyWithinNineOfACornerOrSevenSixtyFiveOfAnEdgeMiddle)
{
    const QRectF box(100, 100, 200, 100);
    const KnobCase cases[] = {
        { "exactly 9 from a corner", { 100 - 9, 100 }, false },
        { "8.99 from a corner", { 100 - 8.99, 100 }, true },
        { "8.99 from the bottom-right corner, diagonally", { 300 + 8.99 / std::sqrt(2.0), 200 + 8.99 / std::sqrt(2.0) },
            true },
        { "7.6 from the top middle", { 200, 100 - 7.6 }, true },
        { "7.7 from the top middle", { 200, 100 - 7.7 }, false },
        { "7.6 from the trailing middle", { 300 + 7.6, 150 }, true },
        { "inside, away from every knob", { 150, 150 }, false },
    };
    for (const KnobCase& c : cases)
        EXPECT_EQ(CanvasRotationMath::isOnResizeKnob(c.point, box), c.expected) << c.name;
}

} // namespace
} // namespace velotrine
