#include "Render/Masks/LayerMaskViews.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QImage canvas(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

template <typename Draw> QImage painted(Draw draw, int width = 200, int height = 200)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

TEST(LayerMaskViews, softMask_isHardUpTo035PointsOfFeather)
{
    const SoftMaskShapeView hard { SoftMaskShape::rectangle(), 0.35, QSizeF(100, 60) };
    const QImage sharp = painted([&](QPainter& p) { hard.paint(p, QPointF(50, 70)); });
    EXPECT_EQ(sharp.pixel(50, 70), qRgba(255, 255, 255, 255)); // the box's first pixel
    EXPECT_EQ(alphaAt(sharp, 49, 70), 0);

    const SoftMaskShapeView soft { SoftMaskShape::rectangle(), 10, QSizeF(100, 60) };
    const QImage feathered = painted([&](QPainter& p) { soft.paint(p, QPointF(50, 70)); });
    EXPECT_LT(alphaAt(feathered, 50, 100), 40); // the edge fades in
    EXPECT_EQ(alphaAt(feathered, 100, 100), 255); // the middle stays
    EXPECT_EQ(FeatherMaskBitmap::pad(0.36), 12); // the image covers the box grown by 12
}

TEST(LayerMaskViews, frameMask_roundsARectangleOnlyAboveHalfAPoint)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    EXPECT_EQ((FrameMaskShape { t, 0.4, 0, QSizeF(80, 40) }.view().kind.kind), SoftMaskShape::Kind::rectangle);
    const SoftMaskShapeView rounded = FrameMaskShape { t, 0.6, 0, QSizeF(80, 40) }.view();
    EXPECT_EQ(rounded.kind.kind, SoftMaskShape::Kind::rounded);
    EXPECT_DOUBLE_EQ(rounded.kind.radius, 0.6);
    t.maskShape = LayerTransform::MaskShape::rounded;
    EXPECT_DOUBLE_EQ((FrameMaskShape { t, -3, 0, QSizeF(80, 40) }.view().kind.radius), 0);
    t.maskShape = LayerTransform::MaskShape::circle;
    const QImage circle = painted([&](QPainter& p) {
        FrameMaskShape { t, 0, 0, QSizeF(80, 40) }.paint(p, QPointF(0, 0));
    });
    EXPECT_EQ(alphaAt(circle, 40, 20), 255);
    EXPECT_EQ(alphaAt(circle, 2, 2), 0); // outside the inscribed ellipse
}

TEST(LayerMaskViews, layerFrameClip_feathersByHalfTheShorterSide)
{
    struct Case {
        double maskFeather;
        bool clipsToBounds;
        double feather;
        bool masks;
    };
    const Case cases[] = {
        { 0.002, false, 0.05, false }, // too soft to see: no mask at all
        { 0.002, true, 0.05, true },
        { 0.001, false, 0, false },
        { 0.5, false, 12.5, true },
        { 3.0, false, 25, true }, // above 1 feathers like 1
        { std::nan(""), false, 0, false },
    };
    for (const Case& c : cases) {
        LayerTransform t = LayerTransform::identity;
        t.maskFeather = c.maskFeather;
        const LayerFrameClipModifier clip { t, 100, 50, c.clipsToBounds };
        EXPECT_NEAR(clip.feather(), c.feather, 1e-9) << c.maskFeather;
        EXPECT_EQ(clip.masks(), c.masks) << c.maskFeather;
    }
}

TEST(LayerMaskViews, layerFrameClip_cutsTheContentToTheFrame)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::circle;
    const LayerFrameClipModifier clip { t, 100, 100, true };
    const QImage image = painted([&](QPainter& p) {
        clip.apply(p, QPointF(50, 50), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(image.pixel(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(alphaAt(image, 55, 55), 0); // the circle's corner
    EXPECT_EQ(alphaAt(image, 20, 100), 0); // outside the box

    t.maskFeather = 0.5; // 25 points of feather: soft towards the rim
    const QImage soft = painted([&](QPainter& p) {
        LayerFrameClipModifier { t, 100, 100, false }.apply(
            p, QPointF(50, 50), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(alphaAt(soft, 100, 100), 255);
    EXPECT_LT(alphaAt(soft, 52, 100), 60);
}

TEST(LayerMaskViews, cropMargins_cutAboveAThousandthInAll)
{
    LayerTransform t = LayerTransform::identity;
    t.cropLeft = t.cropRight = t.cropTop = t.cropBottom = 0.0004; // 0.0016 in all
    EXPECT_TRUE((ContentCropMarginClipModifier { t, QSizeF(100, 100) }.visibleRect().has_value()));
    t.cropLeft = t.cropRight = t.cropTop = t.cropBottom = 0.00025; // 0.001
    EXPECT_FALSE((ContentCropMarginClipModifier { t, QSizeF(100, 100) }.visibleRect().has_value()));

    t = LayerTransform::identity;
    t.cropLeft = 0.25;
    t.cropTop = 0.1;
    t.cropBottom = 0.3;
    const ContentCropMarginClipModifier crop { t, QSizeF(120, 100) };
    EXPECT_EQ(crop.visibleRect(), QRectF(30, 10, 90, 60));
    EXPECT_FALSE((ContentCropMarginClipModifier { t, QSizeF(1, 100) }.visibleRect().has_value()));
    const QImage image = painted([&](QPainter& p) {
        crop.apply(p, QPointF(10, 10), [](QPainter& q) { q.fillRect(QRectF(0, 0, 200, 200), Qt::red); });
    });
    EXPECT_EQ(alphaAt(image, 39, 50), 0);
    EXPECT_EQ(alphaAt(image, 41, 50), 255);
    EXPECT_EQ(alphaAt(image, 60, 81), 0); // below the kept 60 points
}

TEST(LayerMaskViews, shapeDropShadow_blursAtLeastAHundredthAndMovesDown)
{
    EXPECT_DOUBLE_EQ((ShapeDropShadow { 0, false, Qt::black, 0, 0 }.blurSigma()), 0.01);
    EXPECT_DOUBLE_EQ((ShapeDropShadow { 0, false, Qt::black, 10, 0 }.blurSigma()), 9.2);

    const QRectF rect(60, 60, 80, 40);
    const QImage sharp = painted([&](QPainter& p) { ShapeDropShadow { 8, false, Qt::black, 0, 0 }.paint(p, rect); });
    EXPECT_EQ(alphaAt(sharp, 100, 61), 255);
    EXPECT_EQ(alphaAt(sharp, 100, 58), 0);

    const QImage moved = painted([&](QPainter& p) { ShapeDropShadow { 8, true, Qt::black, 4, 20 }.paint(p, rect); });
    // The blurred ellipse's weight sits 20 points below the rectangle's centre.
    double weight = 0, sumY = 0;
    for (int y = 0; y < moved.height(); ++y)
        for (int x = 0; x < moved.width(); ++x) {
            weight += qAlpha(moved.pixel(x, y));
            sumY += qAlpha(moved.pixel(x, y)) * (y + 0.5);
        }
    ASSERT_GT(weight, 0);
    EXPECT_NEAR(sumY / weight, rect.center().y() + 20, 0.5);
}

} // namespace
} // namespace velotrine
