#include "Core/Timeline/LayerFrameStyle.h"

#include "TimelineTestClips.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(LayerFrameStyle, unitFrame_usesTheFallbackOnlyForTheFullCentredFrame_andKeepsAMinimumSize)
{
    const QSizeF canvas(1920, 1080);
    const QRectF fallback(10, 20, 30, 40);
    EXPECT_EQ(LayerFrameStyle::unitFrame(test::layerBox(0.5, 0.5, 1, 1), canvas, fallback), fallback);
    EXPECT_EQ(LayerFrameStyle::unitFrame(test::layerBox(0.505, 0.5, 0.99, 1), canvas, fallback), fallback);
    EXPECT_EQ(LayerFrameStyle::unitFrame(test::layerBox(0.5, 0.5, 1, 1), canvas), QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(
        LayerFrameStyle::unitFrame(test::layerBox(0.5, 0.5, 0.001, 0.001), QSizeF(100, 100)), QRectF(46, 46, 8, 8));
    EXPECT_EQ(LayerFrameStyle::unitFrame(test::layerBox(0.25, 0.5, 0.02, 0.5), canvas).width(), 96) << "0.05 of 1920";
}

TEST(LayerFrameStyle, transformFromAFrame_clampsSizeAndCentre_andNeedsARealCanvas)
{
    const LayerTransform tiny = LayerFrameStyle::transform(QRectF(0, 0, 50, 50), QSizeF(1, 1));
    EXPECT_EQ(tiny, LayerTransform::identity);
    const LayerTransform wide = LayerFrameStyle::transform(QRectF(-100, 0, 3000, 540), QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(wide.width, 1.0);
    EXPECT_DOUBLE_EQ(wide.height, 0.5);
    EXPECT_DOUBLE_EQ(wide.x, 1400.0 / 1920);
    EXPECT_EQ(wide.maskShape, LayerTransform::MaskShape::rounded);
    EXPECT_DOUBLE_EQ(wide.cornerRadius, 0.012);
    const LayerTransform far = LayerFrameStyle::transform(QRectF(5000, -5000, 10, 10), QSizeF(1920, 1080));
    EXPECT_DOUBLE_EQ(far.x, 1.45);
    EXPECT_DOUBLE_EQ(far.y, -0.45);
    EXPECT_DOUBLE_EQ(far.width, 0.05);
}

TEST(LayerFrameStyle, contentLayoutFit_lettersboxesWithEqualBands_andOffsetMovesThem)
{
    LayerTransform t = LayerTransform::identity;
    t.contentFit = LayerTransform::ContentFit::fit;
    const auto centred = LayerFrameStyle::contentLayout(160, 160, t, 16.0 / 9);
    EXPECT_DOUBLE_EQ(centred.width, 160);
    EXPECT_DOUBLE_EQ(centred.height, 90);
    EXPECT_DOUBLE_EQ(centred.offsetX, 0);
    EXPECT_DOUBLE_EQ(centred.offsetY, 35);
    t.contentOffsetY = -1;
    EXPECT_DOUBLE_EQ(LayerFrameStyle::contentLayout(160, 160, t, 16.0 / 9).offsetY, 0);
    t.contentOffsetY = -7; // clamped to -1
    EXPECT_DOUBLE_EQ(LayerFrameStyle::contentLayout(160, 160, t, 16.0 / 9).offsetY, 0);
}

TEST(LayerFrameStyle, contentLayoutCoverAndFill_placeTheUncroppedMedia)
{
    LayerTransform t = LayerTransform::identity;
    const auto cover = LayerFrameStyle::contentLayout(100, 100, t, 2.0);
    EXPECT_DOUBLE_EQ(cover.width, 200);
    EXPECT_DOUBLE_EQ(cover.height, 100);
    EXPECT_DOUBLE_EQ(cover.offsetX, -50);
    t.contentFit = LayerTransform::ContentFit::fill;
    t.cropLeft = 0.25;
    const auto fill = LayerFrameStyle::contentLayout(120, 60, t, 3.0);
    EXPECT_DOUBLE_EQ(fill.width, 160) << "the visible three quarters stretched over the box";
    EXPECT_DOUBLE_EQ(fill.offsetX, -40);
    EXPECT_DOUBLE_EQ(fill.height, 60);
}

struct RadiusCase {
    LayerTransform::MaskShape shape;
    double cornerRadius;
    double boxW, boxH;
    double expected;
};

TEST(LayerFrameStyle, cornerRadius_followsTheMaskShape)
{
    using Shape = LayerTransform::MaskShape;
    const RadiusCase cases[] = {
        { Shape::rounded, 0.001, 100, 100, 4 }, // 0.1 is not above 0.5: 0.04 of 100
        { Shape::rounded, 0, 100, 100, 0 },
        { Shape::rounded, 0.25, 200, 100, 25 },
        { Shape::rectangle, 0.004, 100, 100, 0 },
        { Shape::rectangle, 0.1, 100, 300, 10 },
        { Shape::circle, 0, 200, 100, 50 },
        { Shape::path, 0.3, 200, 100, 0 },
    };
    for (const RadiusCase& c : cases) {
        LayerTransform t = LayerTransform::identity;
        t.maskShape = c.shape;
        t.cornerRadius = c.cornerRadius;
        EXPECT_DOUBLE_EQ(LayerFrameStyle::cornerRadius(t, c.boxW, c.boxH), c.expected)
            << int(c.shape) << " " << c.cornerRadius;
    }
}

TEST(LayerFrameStyle, maskPath_isTheShapeInTheRectangle)
{
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::circle;
    const QPainterPath ellipse = LayerFrameStyle::maskPath(t, QRectF(0, 0, 200, 100));
    EXPECT_TRUE(ellipse.contains(QPointF(100, 50)));
    EXPECT_FALSE(ellipse.contains(QPointF(5, 5)));
    t.maskShape = LayerTransform::MaskShape::rounded;
    t.cornerRadius = 5; // far above half the side: limited to 50
    const QPainterPath rounded = LayerFrameStyle::maskPath(t, QRectF(0, 0, 200, 100));
    EXPECT_FALSE(rounded.contains(QPointF(10, 10)));
    EXPECT_TRUE(rounded.contains(QPointF(100, 2)));
    t.maskShape = LayerTransform::MaskShape::rectangle;
    t.cornerRadius = 0;
    EXPECT_TRUE(LayerFrameStyle::maskPath(t, QRectF(0, 0, 200, 100)).contains(QPointF(0.5, 0.5)));
}

TEST(LayerFrameStyle, frameFillColor_isNoneWhenUnsetOrEmpty_andBlackWhenUnreadable)
{
    struct Case {
        std::optional<QString> hex;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        { std::nullopt, std::nullopt },
        { QString(), std::nullopt },
        { QStringLiteral("FF8000"), QColor(255, 128, 0) },
        { QStringLiteral("not a colour"), QColor(0, 0, 0) },
    };
    for (const Case& c : cases) {
        LayerTransform t = LayerTransform::identity;
        t.frameFillHex = c.hex;
        const std::optional<QColor> fill = LayerFrameStyle::frameFillColor(t);
        ASSERT_EQ(fill.has_value(), c.expected.has_value()) << c.hex.value_or(QStringLiteral("<unset>")).toStdString();
        if (fill) {
            EXPECT_EQ(fill->rgba(), c.expected->rgba()) << c.hex->toStdString();
        }
    }
}

} // namespace
} // namespace velotrine
