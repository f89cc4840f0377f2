#include "Core/Timeline/CanvasPresentationLayout.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

void expectRect(const QRectF& actual, double x, double y, double w, double h, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
    EXPECT_NEAR(actual.width(), w, tolerance);
    EXPECT_NEAR(actual.height(), h, tolerance);
}

TEST(CanvasPresentationLayout, aspectFitAndFill_centreTheAspectInTheRectangle)
{
    const QRectF square(0, 0, 100, 100);
    expectRect(CanvasPresentationLayout::aspectFit(QSizeF(1920, 1080), square), 0, 21.875, 100, 56.25);
    expectRect(CanvasPresentationLayout::aspectFill(QSizeF(1920, 1080), square), -38.89, 0, 177.78, 100, 0.01);
    // Components below 1 divide as 1 but still multiply as themselves.
    expectRect(CanvasPresentationLayout::aspectFit(QSizeF(0.5, 0.5), square), 25, 25, 50, 50);
    expectRect(CanvasPresentationLayout::aspectFit(QSizeF(4, 3), QRectF(10, 20, 200, 100)), 43.333333333, 20,
        133.333333333, 100, 1e-6);
}

TEST(CanvasPresentationLayout, polishedCanvas_padsScalesAndCropsInTheRectanglesUnits)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.width = 1920;
    canvas.padding = 48;
    canvas.cornerRadius = 16;
    canvas.shadowRadius = 32;
    canvas.shadowY = 16;
    canvas.screenScale = 0.2;
    canvas.cropLeft = 0.6; // clamped to 0.45
    canvas.cropRight = 0.05;
    canvas.fitMode = CanvasSettings::FitMode::fit;
    // Drawn at half size: every canvas length halves.
    const CanvasPresentationLayout::Result r
        = CanvasPresentationLayout::make(canvas, QRectF(100, 50, 960, 540), QSizeF(1920, 1080));
    expectRect(r.inner, 124, 74, 912, 492);
    EXPECT_DOUBLE_EQ(r.cornerRadius, 8);
    EXPECT_DOUBLE_EQ(r.shadowRadius, 16);
    EXPECT_DOUBLE_EQ(r.shadowY, 8);
    EXPECT_DOUBLE_EQ(r.combinedScale, 0.5);
    EXPECT_DOUBLE_EQ(r.cropLeft, 0.45);
    EXPECT_DOUBLE_EQ(r.visibleW, 0.5);
    EXPECT_DOUBLE_EQ(r.visibleH, 1);
    // The visible content is 960 x 1080: fitted by height into the inner area.
    expectRect(r.screenRect, 124 + (912 - 492 * 960.0 / 1080) / 2, 74, 492 * 960.0 / 1080, 492, 1e-9);
    EXPECT_EQ(r.anchor, r.screenRect.center());
}

TEST(CanvasPresentationLayout, rawCanvas_hasNoPaddingScaleCornerOrShadow)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.isPolished = false;
    canvas.fitMode = CanvasSettings::FitMode::cover;
    const CanvasPresentationLayout::Result r
        = CanvasPresentationLayout::make(canvas, QRectF(0, 0, 1920, 1080), QSizeF(1000, 1000));
    expectRect(r.inner, 0, 0, 1920, 1080);
    expectRect(r.screenRect, 0, -420, 1920, 1920);
    EXPECT_DOUBLE_EQ(r.combinedScale, 1);
    EXPECT_DOUBLE_EQ(r.cornerRadius, 0);
    EXPECT_DOUBLE_EQ(r.shadowRadius, 0);
    EXPECT_DOUBLE_EQ(r.shadowY, 0);
}

TEST(CanvasPresentationLayout, stretchFillsTheInnerArea_andTinyRectanglesKeepAPoint)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.fitMode = CanvasSettings::FitMode::fill;
    canvas.width = 0; // treated as 2
    canvas.padding = 10;
    const CanvasPresentationLayout::Result r = CanvasPresentationLayout::make(canvas, QRectF(0, 0, 4, 4), QSizeF(0, 0));
    // A padding of 20 leaves no room in 4 x 4: the inner size is kept at 1.
    expectRect(r.inner, 20, 20, 1, 1);
    EXPECT_EQ(r.screenRect, r.inner);
}

} // namespace
} // namespace velotrine
