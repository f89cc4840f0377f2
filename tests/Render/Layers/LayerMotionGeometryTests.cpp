#include "Render/Layers/LayerMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

LayerTransform pose(double rotation = 0, double rotateX = 0, double rotateY = 0, double perspective = 0.35)
{
    LayerTransform t = LayerTransform::identity;
    t.x = 0.5;
    t.y = 0.5;
    t.width = 0.2;
    t.height = 0.2;
    t.rotation = rotation;
    t.rotateX = rotateX;
    t.rotateY = rotateY;
    t.perspective = perspective;
    return t;
}

void expectPointNear(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(LayerMotionGeometry, box_growsTinySizesAroundTheCentre)
{
    LayerTransform t = LayerTransform::identity;
    t.x = 0.25;
    t.y = 0.75;
    t.width = 0;
    t.height = 0;
    const QRectF hd = LayerMotion::box(t, QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(hd.width(), 38.4);
    EXPECT_DOUBLE_EQ(hd.height(), 16.2);
    expectPointNear(hd.center(), QPointF(480, 810));
    const QRectF small = LayerMotion::box(t, QSizeF(100, 100));
    EXPECT_EQ(small.size(), QSizeF(8, 6));
    t.width = NAN;
    EXPECT_DOUBLE_EQ(LayerMotion::box(t, QSizeF(1920, 1080)).width(), 38.4);
}

TEST(LayerMotionGeometry, poseMatrix_perspectiveOnlyAboveTheTiltThreshold)
{
    const PoseMatrix slight = LayerMotion::poseMatrix(pose(0, 0.03), QSizeF(200, 100));
    EXPECT_EQ(slight.m[2][3], 0.0) << "no perspective below 0.05 degree";
    EXPECT_NE(slight.m[1][1], 1.0) << "but the plane is turned";
    struct Case {
        double perspective;
        QSizeF box;
        double distance;
    };
    // M = Rx . P: the y row of M picks up -sin(30) / d, so d = -0.5 / m24.
    for (const Case& c :
        { Case { 0, { 200, 100 }, 20 * 200 }, Case { -3, { 200, 100 }, 20 * 200 }, Case { 5, { 200, 100 }, 200 },
            Case { NAN, { 200, 100 }, 20 * 200 }, Case { 0.5, { 40, 30 }, 64 / 0.5 } }) {
        const PoseMatrix m = LayerMotion::poseMatrix(pose(0, 30, 0, c.perspective), c.box);
        EXPECT_NEAR(-0.5 / m.m[1][3], c.distance, 1e-6) << c.perspective;
        EXPECT_NEAR(m.m[2][3], -std::cos(30 * M_PI / 180) / c.distance, 1e-12);
    }
}

TEST(LayerMotionGeometry, rotationAboutZ_turnsPlusXTowardsPlusY)
{
    const LayerMotion::Corners corners = LayerMotion::projectedCorners(QRectF(0, 0, 200, 100), pose(90));
    expectPointNear(corners.tl, QPointF(150, -50), 1e-9);
    expectPointNear(corners.tr, QPointF(150, 150), 1e-9);
}

TEST(LayerMotionGeometry, projectedCorners_ofAnUnposedRectangle_areItsOwn)
{
    const QRectF rect(10, 20, 200, 100);
    const LayerMotion::Corners c = LayerMotion::projectedCorners(rect, pose());
    expectPointNear(c.tl, rect.topLeft());
    expectPointNear(c.tr, rect.topRight());
    expectPointNear(c.br, rect.bottomRight());
    expectPointNear(c.bl, rect.bottomLeft());
}

TEST(LayerMotionGeometry, rotateX30_showsPerspectiveAtTheProjectedCorners)
{
    const QRectF rect(0, 0, 200, 100);
    const LayerMotion::Corners c = LayerMotion::projectedCorners(rect, pose(0, 30));
    const double top = c.tr.x() - c.tl.x();
    const double bottom = c.br.x() - c.bl.x();
    EXPECT_GT(std::abs(top - bottom), 1.0) << "one edge comes nearer and grows";
    EXPECT_LT(c.br.y() - c.tr.y(), 100) << "the tilted height is foreshortened";
    EXPECT_NEAR(c.tl.x() + c.tr.x(), 200, 1e-9) << "symmetric about the vertical axis";
}

TEST(LayerMotionGeometry, project_doesNotDivideByATinyW)
{
    PoseMatrix m;
    m.m[3][3] = 0.000001;
    expectPointNear(LayerMotion::project(m, { 3, 4 }, { 10, 10 }), QPointF(13, 14));
}

TEST(LayerMotionGeometry, resample_edgeCases)
{
    EXPECT_TRUE(LayerMotion::resample(QPainterPath(), 16).isEmpty());
    QPainterPath single;
    single.moveTo(3, 4);
    EXPECT_EQ(LayerMotion::resample(single, 16), QList<QPointF> { QPointF(3, 4) });
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(10, 0);
    EXPECT_EQ(LayerMotion::resample(line, 2).size(), 4);
    QPainterPath rect;
    rect.addRect(0, 0, 40, 40);
    const QList<QPointF> loop = LayerMotion::resample(rect, 16);
    ASSERT_EQ(loop.size(), 16);
    EXPECT_EQ(loop.first(), QPointF(0, 0));
    expectPointNear(loop[1], QPointF(10, 0));
    expectPointNear(loop.last(), QPointF(0, 10)); // the start is not repeated at the end
}

TEST(LayerMotionGeometry, tessellatedPosedPath_closesByKind)
{
    const QSizeF canvas(1920, 1080);
    auto isClosed = [](const QPainterPath& path) {
        const QPointF first = path.elementAt(0);
        const QPointF last = path.elementAt(path.elementCount() - 1);
        return first == last;
    };
    EXPECT_FALSE(isClosed(
        LayerMotion::tessellatedPosedPath(ShapeClipStyle::solid(ShapeClipStyle::Kind::line), pose(0, 20), canvas, 64)));
    EXPECT_TRUE(isClosed(LayerMotion::tessellatedPosedPath(
        ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle), pose(0, 20), canvas, 64)));
    ShapeClipStyle pen = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    pen.pathPoints
        = { PathPoint { 0.1, 0.1 }, PathPoint { 0.9, 0.2 }, PathPoint { 0.5, 0.9 }, PathPoint { 0.1, 0.103 } };
    EXPECT_FALSE(isClosed(LayerMotion::tessellatedPosedPath(pen, pose(0, 20), canvas, 64)))
        << "first and last 0.003 apart";
    const QList<QPointF> ellipse
        = LayerMotion::sampleLocalPoints(ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse), QSizeF(100, 50), 8);
    ASSERT_EQ(ellipse.size(), 16);
    expectPointNear(ellipse[0], QPointF(100, 25));
    EXPECT_GT(ellipse[1].y(), 25) << "towards larger y";
}

// A mirrored layer is mirrored in its plane, then turned: the mirror of the box's top-left
// corner, turned by 90 degrees.
TEST(LayerMotionGeometry, canvasPoints_mirrorFirstThenRotate_whileCornersAndHoleIgnoreFlips)
{
    const QSizeF canvas(1000, 1000);
    LayerTransform t = pose(90);
    t.flipHorizontal = true;
    const QRectF b = LayerMotion::box(t, canvas); // 200 x 200 at (400, 400)
    const QList<QPointF> points = LayerMotion::canvasPoints({ QPointF(0, 0) }, t, canvas);
    // (0, 0) is (-100, -100) from the centre; mirrored (100, -100); turned by 90: (100, 100).
    expectPointNear(points.first(), b.center() + QPointF(100, 100), 1e-9);
    const LayerMotion::Corners corners = LayerMotion::projectedCorners(b, t);
    expectPointNear(corners.tl, b.center() + QPointF(100, -100), 1e-9);
    EXPECT_TRUE(LayerMotion::holePath(t, canvas).boundingRect().contains(b.center()));
}

} // namespace
} // namespace velotrine
