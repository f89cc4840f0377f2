#include "Features/Editor/Preview/PreviewStageGeometry.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

CanvasSettings canvasOf(std::int64_t width, std::int64_t height)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

TEST(PreviewStageGeometry, fitsTheCanvasBesideTheRulersWithAirOnEverySide)
{
    struct Case {
        bool presentation;
        QRectF available;
        QRectF fitted;
    };
    for (const Case& c : { Case { false, QRectF(16, 16, 946, 646), QRectF(38, 94.9375, 946, 532.125) },
             Case { true, QRectF(16, 16, 968, 668), QRectF(16, 77.75, 968, 544.5) } }) {
        const PreviewStageGeometry g = PreviewStageGeometry::make(
            QSizeF(1000, 700), canvasOf(1920, 1080), QSizeF(1920, 1080), c.presentation, false);
        EXPECT_EQ(g.available, c.available) << c.presentation;
        EXPECT_EQ(g.fitted, c.fitted) << c.presentation;
        EXPECT_EQ(g.gutter, c.presentation ? 0 : 22);
        EXPECT_EQ(g.canvas.showRulers, c.presentation ? false : canvasOf(1920, 1080).showRulers);
    }
}

TEST(PreviewStageGeometry, canvasSidesBelowTwoCountAsTwoAndNoProjectIsTheDefaultCanvas)
{
    for (const std::int64_t side : { 0, 1, -5, 2 }) {
        const PreviewStageGeometry g
            = PreviewStageGeometry::make(QSizeF(400, 300), canvasOf(side, 100), QSizeF(1920, 1080), false, false);
        EXPECT_EQ(g.canvasPixels, QSizeF(2, 100)) << side;
    }
    const PreviewStageGeometry none
        = PreviewStageGeometry::make(QSizeF(400, 300), std::nullopt, QSizeF(1920, 1080), false, false);
    EXPECT_EQ(none.canvasPixels, QSizeF(1920, 1080));
    EXPECT_EQ(none.canvas.isPolished, CanvasSettings::polishedDefault().isPolished);
}

TEST(PreviewStageGeometry, bleedMarginAppliesWhileTheContentIsNotClipped)
{
    struct Case {
        QSizeF stage;
        bool clipContent;
        bool compound;
        bool presentation;
        double margin;
    };
    // Stages sized so that the fitted canvas is 946 x 532.125 and 300 x 168.75.
    for (const Case& c :
        { Case { QSizeF(1000, 700), false, false, false, 709.5 }, Case { QSizeF(354, 300), false, false, false, 280 },
            Case { QSizeF(1000, 700), true, false, false, 0 }, Case { QSizeF(1000, 700), true, true, false, 709.5 },
            Case { QSizeF(1000, 700), false, false, true, 0 } }) {
        CanvasSettings canvas = canvasOf(1920, 1080);
        canvas.clipContent = c.clipContent;
        const PreviewStageGeometry g
            = PreviewStageGeometry::make(c.stage, canvas, QSizeF(1920, 1080), c.presentation, c.compound);
        EXPECT_DOUBLE_EQ(g.bleedMargin, c.margin) << c.stage.width() << " " << c.clipContent << c.compound;
        EXPECT_EQ(g.clipsContent, (c.clipContent || c.presentation) && !c.compound);
    }
}

TEST(PreviewStageGeometry, layoutClampsCropsAndScreenScale)
{
    struct Case {
        bool polished;
        double screenScale;
        double crop;
        double combined;
        double visibleW;
    };
    for (const Case& c :
        { Case { true, 0.3, 0.6, 0.5, 0.1 }, Case { true, 1.2, -0.2, 1, 1 }, Case { false, 0.3, 0.1, 1, 0.8 } }) {
        CanvasSettings canvas = canvasOf(1920, 1080);
        canvas.isPolished = c.polished;
        canvas.screenScale = c.screenScale;
        canvas.cropLeft = c.crop;
        canvas.cropRight = c.crop;
        const PreviewStageGeometry g
            = PreviewStageGeometry::make(QSizeF(1000, 700), canvas, QSizeF(1920, 1080), false, false);
        EXPECT_DOUBLE_EQ(g.layout.combinedScale, c.combined) << c.screenScale;
        EXPECT_NEAR(g.layout.visibleW, c.visibleW, 1e-9) << c.crop;
    }
}

TEST(PreviewStageGeometry, rulerGutterCoversTheBandAboveAndLeftOfTheCanvas)
{
    const auto [top, left] = PreviewStageGeometry::rulerGutter(QRectF(40, 40, 200, 100), 22);
    EXPECT_EQ(top, QRectF(18, 18, 222, 22));
    EXPECT_EQ(left, QRectF(18, 40, 22, 100));
}

} // namespace
} // namespace velotrine
