#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using Kind = ShapeClipStyle::Kind;
using test::jsonObject;

PathPoint point(double x, double y)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    return p;
}

void expectPoints(const QList<QPointF>& actual, const QList<QPointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << i;
    }
}

TEST(ShapeClipStyle, jsonDefaultsAndConditionalKeys)
{
    const ShapeClipStyle empty = ShapeClipStyle::fromJson(JsonReader(jsonObject("{}")));
    EXPECT_EQ(empty, ShapeClipStyle());
    EXPECT_EQ(empty.kind, Kind::roundedRectangle);
    EXPECT_EQ(empty.fillOpacity, 0.85);

    ShapeClipStyle style;
    style.feather = 0.001;
    QJsonObject json = style.toJson();
    EXPECT_FALSE(json.contains(QStringLiteral("strokeAlignment")));
    EXPECT_FALSE(json.contains(QStringLiteral("feather")));
    EXPECT_FALSE(json.contains(QStringLiteral("cornerRadiusTL")));
    EXPECT_EQ(json.size(), 13);

    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::inside;
    style.feather = 0.002;
    style.cornerRadiusBR = 0.3;
    style.pathPoints = { point(0, 0), point(1, 1) };
    json = style.toJson();
    EXPECT_TRUE(json.contains(QStringLiteral("strokeAlignment")));
    EXPECT_TRUE(json.contains(QStringLiteral("feather")));
    EXPECT_EQ(ShapeClipStyle::fromJson(JsonReader(json)), style);

    EXPECT_THROW(ShapeClipStyle::fromJson(JsonReader(jsonObject(R"({"kind": "blob"})"))), JsonError);
    EXPECT_THROW(ShapeClipStyle::fromJson(JsonReader(jsonObject(R"({"strokeJoin": "miter"})"))), JsonError);
    EXPECT_THROW(ShapeClipStyle::fromJson(JsonReader(jsonObject(R"({"polygonSides": 6.5})"))), JsonError);
}

TEST(ShapeClipStyle, newShapesAndKindChanges)
{
    const ShapeClipStyle line = ShapeClipStyle::solid(Kind::line);
    EXPECT_EQ(line.fillOpacity, 0);
    EXPECT_EQ(line.strokeHex, QStringLiteral("#1A7AED"));
    EXPECT_EQ(line.strokeOpacity, 1);
    EXPECT_EQ(line.strokeWidth, 4);
    const ShapeClipStyle star = ShapeClipStyle::solid(Kind::star);
    EXPECT_EQ(star.fillHex, QStringLiteral("#5AC8FA"));
    EXPECT_EQ(star.fillOpacity, 0.55);
    EXPECT_EQ(star.strokeWidth, 0);

    ShapeClipStyle style;
    style.applyKind(Kind::roundedRectangle);
    EXPECT_EQ(style.kind, Kind::rectangle);
    style.strokeWidth = 0.2;
    style.applyKind(Kind::line);
    EXPECT_EQ(style.strokeWidth, 4);
    EXPECT_EQ(style.fillOpacity, 0);
    style.applyKind(Kind::ellipse);
    EXPECT_EQ(style.fillOpacity, 0.55);
}

TEST(ShapeClipStyle, fillTest)
{
    ShapeClipStyle path = ShapeClipStyle::solid(Kind::path);
    path.pathPoints = { point(0, 0), point(1, 0), point(1, 1) };
    EXPECT_FALSE(path.shouldFill());
    path.pathPoints.append(point(0, 0));
    EXPECT_TRUE(path.shouldFill());
    for (const char* clear : { "clear", "#00000000", "NONE", "0000" }) {
        ShapeClipStyle rectangle = ShapeClipStyle::solid(Kind::rectangle);
        rectangle.fillHex = QString::fromLatin1(clear);
        EXPECT_FALSE(rectangle.shouldFill()) << clear;
    }
    EXPECT_FALSE(ShapeClipStyle::solid(Kind::line).shouldFill());
}

TEST(ShapeClipStyle, roundedRectangleRadii)
{
    ShapeClipStyle style = ShapeClipStyle::solid(Kind::rectangle);
    const QRectF box(0, 0, 200, 100);
    // Radius 18: the corner pixel at (1,1) lies outside, the edge midpoint inside.
    QPainterPath outline = style.cgPath(box);
    EXPECT_FALSE(outline.contains(QPointF(1, 1)));
    EXPECT_TRUE(outline.contains(QPointF(18, 1)));
    EXPECT_TRUE(outline.contains(QPointF(100, 1)));
    const double inset = 18 - 18 / std::sqrt(2.0); // where the arc crosses the diagonal
    EXPECT_FALSE(outline.contains(QPointF(inset - 0.3, inset - 0.3)));
    EXPECT_TRUE(outline.contains(QPointF(inset + 0.3, inset + 0.3)));

    style.cornerRadius = 0.002; // radius 0.2: a plain rectangle
    EXPECT_TRUE(style.cgPath(box).contains(QPointF(0.1, 0.1)));

    style.cornerRadius = 0.18;
    style.cornerRadiusTL = 0.5; // 50 at the top left, 18 elsewhere
    outline = style.cgPath(box);
    EXPECT_FALSE(outline.contains(QPointF(10, 10)));
    EXPECT_TRUE(outline.contains(QPointF(185, 10)));
    const double far = 50 - 50 / std::sqrt(2.0);
    EXPECT_FALSE(outline.contains(QPointF(far - 0.5, far - 0.5)));
    EXPECT_TRUE(outline.contains(QPointF(far + 0.5, far + 0.5)));
}

TEST(ShapeClipStyle, arrowPolygonAndStarGeometry)
{
    ShapeClipStyle arrow = ShapeClipStyle::solid(Kind::arrow);
    const QRectF bounds = arrow.cgPath(QRectF(0, 0, 300, 100)).boundingRect();
    EXPECT_DOUBLE_EQ(bounds.width(), 300);
    const QPainterPath outline = arrow.cgPath(QRectF(0, 0, 300, 100));
    // Head base at x = 234 (head length 66); the shaft runs from y 29 to 71.
    EXPECT_TRUE(outline.contains(QPointF(233, 30)));
    EXPECT_FALSE(outline.contains(QPointF(233, 28)));
    EXPECT_TRUE(outline.contains(QPointF(235, 10)));
    EXPECT_TRUE(outline.contains(QPointF(10, 70)));
    EXPECT_FALSE(outline.contains(QPointF(10, 72)));
    const QPainterPath square = arrow.cgPath(QRectF(0, 0, 100, 100));
    EXPECT_TRUE(square.contains(QPointF(59, 10))); // head base at 58 (capped at 42)
    EXPECT_FALSE(square.contains(QPointF(57, 10)));

    ShapeClipStyle polygon = ShapeClipStyle::solid(Kind::polygon);
    polygon.polygonSides = 2;
    EXPECT_EQ(polygon.cgPath(QRectF(0, 0, 100, 100)).elementCount(), 4); // triangle + close
    polygon.polygonSides = 20;
    EXPECT_EQ(polygon.cgPath(QRectF(0, 0, 100, 100)).elementCount(), 13);

    const QPainterPath star = ShapeClipStyle::solid(Kind::star).cgPath(QRectF(0, 0, 100, 100));
    EXPECT_EQ(star.elementCount(), 11);
    EXPECT_NEAR(star.elementAt(0).x, 50, 1e-9);
    EXPECT_NEAR(star.elementAt(0).y, 0, 1e-9);
}

TEST(ShapeClipStyle, pathsThroughPoints)
{
    const QRectF box(0, 0, 100, 50);
    const QList<PathPoint> open { point(0, 0), point(1, 0), point(1, 1) };
    expectPoints(flattenPath(ShapeClipStyle::path(open, box, false), 1), { { 0, 0 }, { 100, 0 }, { 100, 50 } });

    QList<PathPoint> closed = open;
    closed.append(point(0, 0));
    const QPainterPath closedPath = ShapeClipStyle::path(closed, box, true);
    EXPECT_EQ(closedPath.elementCount(), 4); // three segments, no extra closing segment
    expectPoints(flattenPath(closedPath, 1), { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 0 } });

    // A point at x = 3 makes the whole list unmapped.
    expectPoints(
        flattenPath(ShapeClipStyle::path({ point(0, 0), point(3, 1) }, box, false), 1), { { 0, 0 }, { 3, 1 } });

    PathPoint faint = point(1, 0);
    faint.handleIn = PathTangent { 0.000005, 0 };
    EXPECT_EQ(ShapeClipStyle::path({ point(0, 0), faint }, box, false).elementAt(1).type, QPainterPath::LineToElement);
}

TEST(ShapeClipStyle, flatteningIsBoundedForHugeOrBrokenPoints)
{
    PathPoint far = point(1e12, 0);
    far.handleIn = PathTangent { -1, 0 };
    const QList<QPointF> points = flattenPath(ShapeClipStyle::path({ point(0, 0), far }, QRectF(0, 0, 1, 1), false), 1);
    EXPECT_LE(points.size(), 5000);
    EXPECT_GE(points.size(), 3);

    PathPoint broken = point(std::nan(""), 0);
    const QList<QPointF> skipped
        = flattenPath(ShapeClipStyle::path({ point(0, 0), broken, point(5, 5) }, QRectF(0, 0, 1, 1), false), 1);
    for (const QPointF& p : skipped)
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));

    // A cubic that ends where it starts still yields its two samples.
    QPainterPath loop;
    loop.moveTo(0, 0);
    loop.cubicTo(10, 10, -10, 10, 0, 0);
    EXPECT_EQ(flattenPath(loop, 1).size(), 3);
}

TEST(ShapeClipStyle, sampledBoundsAndCanvasPolyline)
{
    EXPECT_FALSE(ShapeClipStyle::sampledContentBounds({ point(0, 0) }).has_value());
    EXPECT_EQ(ShapeClipStyle::sampledContentBounds({ point(0, 0), point(1, 1) }),
        (ShapeClipStyle::ContentBounds { 0, 0, 1, 1 }));

    ShapeClipStyle rectangle = ShapeClipStyle::solid(Kind::rectangle);
    EXPECT_TRUE(rectangle.canvasPolyline(LayerTransform(), QSizeF(1920, 1080)).isEmpty());

    ShapeClipStyle path = ShapeClipStyle::solid(Kind::path);
    path.pathPoints = { point(0, 0.5), point(1, 0.5) };
    LayerTransform pose;
    pose.x = 0.5;
    pose.y = 0.5;
    pose.width = 0.5;
    pose.height = 0.5;
    pose.rotation = 90;
    expectPoints(path.canvasPolyline(pose, QSizeF(200, 100)), { { 100, 0 }, { 100, 100 } });
}

} // namespace
} // namespace velotrine
