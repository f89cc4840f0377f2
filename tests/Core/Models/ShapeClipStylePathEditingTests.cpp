#include "Core/Models/ShapeClipStyle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

PathPoint corner(double x, double y) { return { x, y, std::nullopt, std::nullopt }; }

QPointF cubicAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

const QList<PathPoint> kTriangle { corner(0, 0), corner(1, 0), corner(0.5, 1), corner(0, 0) };

TEST(ShapeClipStylePathEditing, nearestVertex_ignoresTheRepeatedLastPointAndTheThreshold)
{
    EXPECT_FALSE(ShapeClipStyle::nearestVertexIndex({ 0, 0 }, {}, 0.045).has_value());
    EXPECT_EQ(ShapeClipStyle::nearestVertexIndex({ 0.01, 0 }, kTriangle, 0.045), 0);
    EXPECT_FALSE(ShapeClipStyle::nearestVertexIndex({ 0.5, 0.5 }, kTriangle, 0.045).has_value());
    // Exactly between two vertices: the lower index.
    const QList<PathPoint> open { corner(0, 0), corner(0.04, 0) };
    EXPECT_EQ(ShapeClipStyle::nearestVertexIndex({ 0.02, 0 }, open, 0.045), 0);
}

TEST(ShapeClipStylePathEditing, togglingSmooth_addsChordTangentThenRemovesIt)
{
    const QList<PathPoint> open { corner(0, 0), corner(1, 0), corner(1, 1) };
    const auto smooth = ShapeClipStyle::togglingSmooth(1, open);
    ASSERT_TRUE(smooth.has_value());
    const PathPoint& point = (*smooth)[1];
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 0);
    EXPECT_DOUBLE_EQ(point.handleOut->dx, 1.0 / 6);
    EXPECT_DOUBLE_EQ(point.handleOut->dy, 1.0 / 6);
    EXPECT_DOUBLE_EQ(point.handleIn->dx, -1.0 / 6);
    EXPECT_DOUBLE_EQ(point.handleIn->dy, -1.0 / 6);

    const auto sharp = ShapeClipStyle::togglingSmooth(1, *smooth);
    ASSERT_TRUE(sharp.has_value());
    EXPECT_EQ(*sharp, open);
}

TEST(ShapeClipStylePathEditing, togglingSmooth_firstPointOfClosedListCarriesToTheRepeat)
{
    const auto toggled = ShapeClipStyle::togglingSmooth(0, kTriangle);
    ASSERT_TRUE(toggled.has_value());
    EXPECT_EQ(toggled->last(), toggled->first());
    // Neighbours wrap over the editable points: (0.5, 1) before and (1, 0) after.
    EXPECT_DOUBLE_EQ(toggled->first().handleOut->dx, 0.5 / 6);
    EXPECT_DOUBLE_EQ(toggled->first().handleOut->dy, -1.0 / 6);

    EXPECT_FALSE(ShapeClipStyle::togglingSmooth(3, kTriangle).has_value());
    EXPECT_FALSE(ShapeClipStyle::togglingSmooth(-1, kTriangle).has_value());
}

TEST(ShapeClipStylePathEditing, insertPoint_onStraightSegmentNeedsReachAndDistanceFromTheEnds)
{
    const QList<PathPoint> line { corner(0, 0), corner(1, 0) };
    const auto inserted = ShapeClipStyle::insertPoint({ 0.5, 0.05 }, line);
    ASSERT_TRUE(inserted.has_value());
    EXPECT_EQ(inserted->insertIndex, 1);
    EXPECT_EQ(inserted->newPoint, corner(0.5, 0));
    EXPECT_FALSE(inserted->previousHandleOut.has_value());
    EXPECT_FALSE(inserted->nextHandleIn.has_value());

    EXPECT_FALSE(ShapeClipStyle::insertPoint({ 0.03, 0 }, line).has_value()) << "t at most 0.06";
    EXPECT_FALSE(ShapeClipStyle::insertPoint({ 0.5, 0.2 }, line).has_value()) << "distance of 0.12 or more";
    EXPECT_FALSE(ShapeClipStyle::insertPoint({ 0.5, 0 }, { corner(0, 0) }).has_value());
}

TEST(ShapeClipStylePathEditing, insertPoint_onCurveSplitsWithoutChangingTheOutline)
{
    PathPoint a = corner(0, 0);
    a.handleOut = PathTangent { 0.3, 0.6 };
    PathPoint b = corner(1, 0);
    b.handleIn = PathTangent { -0.2, 0.5 };
    const QList<PathPoint> curve { a, b };
    const QPointF p0(0, 0), p1(0.3, 0.6), p2(0.8, 0.5), p3(1, 0);

    const QPointF near = cubicAt(p0, p1, p2, p3, 0.37) + QPointF(0.01, 0.01);
    const auto inserted = ShapeClipStyle::insertPoint(near, curve);
    ASSERT_TRUE(inserted.has_value());
    ASSERT_TRUE(inserted->previousHandleOut && inserted->nextHandleIn);
    QList<PathPoint> split = curve;
    inserted->apply(split);
    ASSERT_EQ(split.size(), 3);

    // The split parameter is one of the 25 samples; map each half back onto the old curve.
    const QPointF s(split[1].x, split[1].y);
    double ts = -1;
    for (int j = 0; j <= 24; ++j) {
        const QPointF onCurve = cubicAt(p0, p1, p2, p3, j / 24.0);
        if (std::hypot(onCurve.x() - s.x(), onCurve.y() - s.y()) < 1e-12)
            ts = j / 24.0;
    }
    ASSERT_GT(ts, 0);
    auto control = [](const PathPoint& point, const std::optional<PathTangent>& handle) {
        return QPointF(point.x + handle->dx, point.y + handle->dy);
    };
    const QPointF l1 = control(split[0], split[0].handleOut), l2 = control(split[1], split[1].handleIn);
    const QPointF r1 = control(split[1], split[1].handleOut), r2 = control(split[2], split[2].handleIn);
    for (int k = 0; k <= 100; ++k) {
        const double u = k / 100.0;
        const QPointF left = cubicAt(p0, l1, l2, s, u);
        const QPointF right = cubicAt(s, r1, r2, p3, u);
        const QPointF oldLeft = cubicAt(p0, p1, p2, p3, u * ts);
        const QPointF oldRight = cubicAt(p0, p1, p2, p3, ts + u * (1 - ts));
        EXPECT_NEAR(left.x(), oldLeft.x(), 1e-9);
        EXPECT_NEAR(left.y(), oldLeft.y(), 1e-9);
        EXPECT_NEAR(right.x(), oldRight.x(), 1e-9);
        EXPECT_NEAR(right.y(), oldRight.y(), 1e-9);
    }

    // The flattened outline of the drawn path stays on the old curve too.
    const QRectF box(0, 0, 400, 400);
    const QList<QPointF> before = flattenPath(ShapeClipStyle::path(curve, box, false), 1);
    const QList<QPointF> after = flattenPath(ShapeClipStyle::path(split, box, false), 1);
    EXPECT_EQ(before.first(), after.first());
    EXPECT_NEAR(before.last().x(), after.last().x(), 1e-9);
    EXPECT_NEAR(before.last().y(), after.last().y(), 1e-9);
}

TEST(ShapeClipStylePathEditing, insertOnLongestSegment_usesTheChordMidpoint)
{
    const auto inserted = ShapeClipStyle::insertOnLongestSegment({ corner(0, 0), corner(0.2, 0), corner(1, 0) });
    ASSERT_TRUE(inserted.has_value());
    EXPECT_EQ(inserted->insertIndex, 2);
    EXPECT_DOUBLE_EQ(inserted->newPoint.x, 0.6);
    EXPECT_EQ(inserted->newPoint.y, 0);
    EXPECT_FALSE(ShapeClipStyle::insertOnLongestSegment({ corner(0, 0) }).has_value());
}

TEST(ShapeClipStylePathEditing, pathInsertApply_setsNeighbourHandlesOnlyWhereThereIsANeighbour)
{
    QList<PathPoint> points { corner(0, 0), corner(1, 0) };
    ShapeClipStyle::PathInsert insert;
    insert.insertIndex = 1;
    insert.newPoint = corner(0.5, 0.5);
    insert.previousHandleOut = PathTangent { 0.1, 0 };
    insert.nextHandleIn = PathTangent { 0, 0.1 };
    insert.apply(points);
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[0].handleOut, (PathTangent { 0.1, 0 }));
    EXPECT_EQ(points[2].handleIn, (PathTangent { 0, 0.1 }));

    QList<PathPoint> single { corner(0, 0) };
    insert.insertIndex = 1;
    insert.apply(single);
    EXPECT_EQ(single.size(), 2);
    EXPECT_FALSE(single[1].handleIn.has_value()) << "no point after the new one";
}

TEST(ShapeClipStylePathEditing, removingPoint_keepsAClosedPathClosed_andNeverLeavesFewerThanTwoDistinctPoints)
{
    const QList<PathPoint> closedSquare { corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 1), corner(0, 0) };
    const QList<PathPoint> closedTriangle { corner(0, 0), corner(1, 0), corner(0, 0.001) };
    const QList<PathPoint> open { corner(0, 0), corner(0.5, 1), corner(1, 0) };
    struct Case {
        const char* name;
        QList<PathPoint> points;
        qsizetype editable;
        qsizetype index;
        std::optional<QList<PathPoint>> expected;
    };
    const Case cases[] = {
        { "the first point of a closed square", closedSquare, 4, 0,
            QList<PathPoint> { corner(1, 0), corner(1, 1), corner(0, 1), corner(1, 0) } },
        { "a middle point of a closed square", closedSquare, 4, 2,
            QList<PathPoint> { corner(0, 0), corner(1, 0), corner(0, 1), corner(0, 0) } },
        { "the closing copy is no point of its own", closedSquare, 4, 4, std::nullopt },
        { "a negative index", closedSquare, 4, -1, std::nullopt },
        { "a closed triangle of three stored points", closedTriangle, 3, 1, std::nullopt },
        { "its first point", closedTriangle, 3, 0, std::nullopt },
        { "the last of an open path", open, 3, 2, QList<PathPoint> { corner(0, 0), corner(0.5, 1) } },
        { "two points are the least", QList<PathPoint> { corner(0, 0), corner(1, 1) }, 2, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShapeClipStyle::editablePointCount(c.points), c.editable);
        EXPECT_EQ(ShapeClipStyle::removingPoint(c.index, c.points), c.expected);
    }
}

} // namespace
} // namespace velotrine
