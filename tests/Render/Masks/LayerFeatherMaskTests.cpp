#include "Core/Timeline/LayerFrameStyle.h"
#include "Render/Masks/LayerFeatherMask.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QPainterPath rectPath(double w, double h)
{
    QPainterPath path;
    path.addRect(0, 0, w, h);
    return path;
}

int alphaAtPoint(const QImage& mask, double pad, double x, double y)
{
    return qAlpha(mask.pixel(int(std::lround((x + pad) * 2)), int(std::lround((y + pad) * 2))));
}

TEST(FeatherMaskBitmap, smallFeatherOrSize_makesNothing)
{
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(100, 100), QSizeF(100, 100), 0.35, SoftMaskShape::rectangle()));
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(1, 1), QSizeF(1, 1), 5, SoftMaskShape::rectangle()));
    EXPECT_FALSE(FeatherMaskBitmap::make(rectPath(100, 1), QSizeF(100, 1), 5, std::nullopt));
}

TEST(FeatherMaskBitmap, maskSize_isTheBoxGrownByThePad_atTwoPixelsAPoint)
{
    const auto twelve = FeatherMaskBitmap::make(rectPath(100, 100), QSizeF(100, 100), 12, SoftMaskShape::rectangle());
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->size(), QSize(260, 260));
    const auto four = FeatherMaskBitmap::make(rectPath(100, 50), QSizeF(100, 50), 4, SoftMaskShape::rectangle());
    ASSERT_TRUE(four);
    EXPECT_EQ(four->size(), QSize(248, 148)) << "pad 12, the minimum";
}

TEST(FeatherMaskBitmap, signedDistanceMasks_fadeWhollyInsideTheOutline)
{
    const double feather = 10;
    const double pad = FeatherMaskBitmap::pad(feather);
    const auto mask = FeatherMaskBitmap::make(rectPath(200, 100), QSizeF(200, 100), feather, SoftMaskShape::circle());
    ASSERT_TRUE(mask);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 100, 50), 255);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 0.5, 50), 0) << "on the outline";
    EXPECT_EQ(alphaAtPoint(*mask, pad, 20, 10), 0) << "inside the box, outside the ellipse";
    // Half the feather inside the top, on the minor axis: e = 0.5, smoothstep 0.5.
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 100, 5), 128, 8);
    // At the left end the distance is scaled by the minor radius: d = -0.05 x 50, e = 0.25.
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 5, 50), 255 * 0.15625, 4);
    const QRgb premultiplied
        = reinterpret_cast<const QRgb*>(mask->constScanLine(int((5 + pad) * 2)))[int((100 + pad) * 2)];
    EXPECT_EQ(qRed(premultiplied), qAlpha(premultiplied)) << "premultiplied white";

    const auto rounded
        = FeatherMaskBitmap::make(rectPath(200, 100), QSizeF(200, 100), feather, SoftMaskShape::rounded(30));
    ASSERT_TRUE(rounded);
    EXPECT_EQ(alphaAtPoint(*rounded, pad, 100, 50), 255);
    EXPECT_EQ(alphaAtPoint(*rounded, pad, 3, 3), 0) << "cut by the corner";
    EXPECT_GT(alphaAtPoint(*rounded, pad, 100, 8), 200) << "8 of 10 points in from a straight side";
}

TEST(FeatherMaskBitmap, pathMasks_areBlurredFills_withTheEdgeOnTheOutline)
{
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(120, 0);
    triangle.lineTo(0, 120);
    triangle.closeSubpath();
    const double feather = 4;
    const double pad = FeatherMaskBitmap::pad(feather);
    const auto mask = FeatherMaskBitmap::make(triangle, QSizeF(120, 120), feather, std::nullopt);
    ASSERT_TRUE(mask);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 30, 30), 255);
    EXPECT_EQ(alphaAtPoint(*mask, pad, 100, 100), 0);
    EXPECT_NEAR(alphaAtPoint(*mask, pad, 60, -0.25), 128, 20) << "half way on the top edge";
    EXPECT_EQ(qRed(mask->pixel(int((30 + pad) * 2), int((30 + pad) * 2))), 255) << "white";
}

// Equal bounds must not share a mask: the key holds a digest of the outline.
TEST(FeatherMaskBitmap, outlinesWithEqualBounds_getTheirOwnMasks_andRepeatsHitTheCache)
{
    QPainterPath ellipse;
    ellipse.addEllipse(0, 0, 100, 60);
    QPainterPath rounded;
    rounded.addRoundedRect(0, 0, 100, 60, 10, 10);
    const QSizeF size(100, 60);
    EXPECT_NE(FeatherMaskBitmap::cacheKey(ellipse, size, 6, std::nullopt),
        FeatherMaskBitmap::cacheKey(rounded, size, 6, std::nullopt));
    EXPECT_NE(FeatherMaskBitmap::cacheKey(rounded, size, 6, SoftMaskShape::rounded(10)),
        FeatherMaskBitmap::cacheKey(rounded, size, 6, SoftMaskShape::rounded(12)));
    const QImage a = *FeatherMaskBitmap::make(ellipse, size, 6, std::nullopt);
    const QImage b = *FeatherMaskBitmap::make(rounded, size, 6, std::nullopt);
    EXPECT_NE(a.pixel(14, 14), b.pixel(14, 14)) << "the corner region differs";
    const auto [hitsBefore, missesBefore] = FeatherMaskBitmap::cacheStatistics();
    const QImage again = *FeatherMaskBitmap::make(ellipse, size, 6, std::nullopt);
    EXPECT_EQ(again.cacheKey(), a.cacheKey());
    EXPECT_EQ(FeatherMaskBitmap::cacheStatistics().first, hitsBefore + 1);
    (void)missesBefore;
}

TEST(LayerMaskClip, kind_followsTheMaskShapeAndRadius)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    t.cornerRadius = 0.1;
    const SoftMaskShape rounded = LayerMaskClip::kind(t, QSizeF(200, 100));
    EXPECT_EQ(rounded.kind, SoftMaskShape::Kind::rounded);
    EXPECT_DOUBLE_EQ(rounded.radius, 10);
    t.cornerRadius = 0.004;
    EXPECT_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).kind, SoftMaskShape::Kind::rectangle);
    t.maskShape = LayerTransform::MaskShape::rounded;
    t.cornerRadius = 0.001;
    EXPECT_DOUBLE_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).radius, 4);
    t.maskShape = LayerTransform::MaskShape::circle;
    EXPECT_EQ(LayerMaskClip::kind(t, QSizeF(100, 100)).kind, SoftMaskShape::Kind::circle);
}

TEST(LayerMaskClip, path_isTheMaskShapeInTheSize_radiiLimitedToHalfTheShorterSide)
{
    const QSizeF size(100, 50);
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_TRUE(LayerMaskClip::path(t, size, 0.4).contains(QPointF(0.2, 0.2))) << "0.5 or less stays square";
    EXPECT_FALSE(LayerMaskClip::path(t, size, 10).contains(QPointF(1, 1)));

    t.maskShape = LayerTransform::MaskShape::rounded;
    EXPECT_TRUE(LayerMaskClip::path(t, size, -3).contains(QPointF(0.2, 0.2))) << "a negative radius is square";
    const QPainterPath stadium = LayerMaskClip::path(t, size, 1000); // limited to 25
    EXPECT_EQ(stadium.boundingRect(), QRectF(0, 0, 100, 50));
    EXPECT_FALSE(stadium.contains(QPointF(4, 4)));
    EXPECT_TRUE(stadium.contains(QPointF(25, 1))) << "the end caps are half circles of radius 25";

    t.maskShape = LayerTransform::MaskShape::circle;
    const QPainterPath ellipse = LayerMaskClip::path(t, size, 0);
    EXPECT_FALSE(ellipse.contains(QPointF(10, 5)));
    EXPECT_TRUE(ellipse.contains(QPointF(50, 2)));

    // A path mask: points in box units, closed, y down.
    t.maskShape = LayerTransform::MaskShape::path;
    t.maskPathPoints = { { 0, 0, {}, {} }, { 1, 0, {}, {} }, { 0, 1, {}, {} } };
    const QPainterPath triangle = LayerMaskClip::path(t, size, 0);
    EXPECT_TRUE(triangle.contains(QPointF(10, 5)));
    EXPECT_FALSE(triangle.contains(QPointF(90, 45)));
}

TEST(LayerMaskClip, drawClipped_feathersAboveTheThreshold_andCutsHardBelowIt)
{
    auto drawn = [](double feather) {
        QImage target(120, 120, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        QPainterPath box;
        box.addRect(10, 10, 100, 100);
        LayerMaskClip::drawClipped(painter, box, QRectF(10, 10, 100, 100), feather, SoftMaskShape::rectangle(),
            [](QPainter& p) { p.fillRect(QRectF(0, 0, 120, 120), Qt::red); });
        painter.end();
        return target;
    };
    const QImage hard = drawn(0.3);
    EXPECT_EQ(qAlpha(hard.pixel(11, 60)), 255);
    EXPECT_EQ(qAlpha(hard.pixel(8, 60)), 0);
    const QImage soft = drawn(10);
    EXPECT_LT(qAlpha(soft.pixel(11, 60)), 40) << "the feather lies inside the outline";
    EXPECT_EQ(qAlpha(soft.pixel(60, 60)), 255);
    EXPECT_EQ(qAlpha(soft.pixel(8, 60)), 0);
}

} // namespace
} // namespace velotrine
