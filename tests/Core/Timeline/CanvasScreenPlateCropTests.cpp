#include "Core/Timeline/CanvasScreenPlateCrop.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

LayerTransform cropped(double left, double right, double top, double bottom)
{
    LayerTransform t = LayerTransform::identity;
    t.cropLeft = left;
    t.cropRight = right;
    t.cropTop = top;
    t.cropBottom = bottom;
    return t;
}

TEST(CanvasScreenPlateCrop, capturePoint_mapsTheCropWindowIntoTheCapture_topLeftOrigin)
{
    const LayerTransform sides = cropped(0.3, 0.3, 0.1, 0.2);
    EXPECT_NEAR(CanvasScreenPlate::capturePointFromCanvasCrop(1, 0, sides).x(), 0.7, 1e-12);
    EXPECT_NEAR(CanvasScreenPlate::capturePointFromCanvasCrop(0, 0, sides).x(), 0.3, 1e-12);
    // y grows downwards: the top of the crop window is the top crop, its bottom 1 - bottom crop.
    EXPECT_NEAR(CanvasScreenPlate::capturePointFromCanvasCrop(0, 0, sides).y(), 0.1, 1e-12);
    EXPECT_NEAR(CanvasScreenPlate::capturePointFromCanvasCrop(0, 1, sides).y(), 0.8, 1e-12);
    EXPECT_EQ(CanvasScreenPlate::capturePointFromCanvasCrop(2, -1, sides), QPointF(1, 0)) << "clamped to the capture";
}

TEST(CanvasScreenPlateCrop, aCropRemovingEverythingStillKeepsFivePercent)
{
    const LayerTransform all = cropped(0.5, 0.5, 0.9, 0.9);
    const QPointF low = CanvasScreenPlate::capturePointFromCanvasCrop(0, 0, all);
    const QPointF high = CanvasScreenPlate::capturePointFromCanvasCrop(1, 1, all);
    EXPECT_NEAR(high.x() - low.x(), 0.05, 1e-9);
    EXPECT_NEAR(high.y() - low.y(), 0.05, 1e-9);

    const QSizeF size = CanvasScreenPlate::contentCroppedAspect(QSizeF(1920, 1080), all);
    EXPECT_NEAR(size.width(), 96, 1e-6);
    EXPECT_NEAR(size.height(), 54, 1e-6);
}

TEST(CanvasScreenPlateCrop, contentCroppedAspect_isTheVisiblePart_neverBelowOne)
{
    EXPECT_EQ(
        CanvasScreenPlate::contentCroppedAspect(QSizeF(1920, 1080), cropped(0.25, 0.25, 0, 0.4)), QSizeF(960, 648));
    EXPECT_EQ(CanvasScreenPlate::contentCroppedAspect(QSizeF(4, 0), cropped(0.4, 0.4, 0, 0)), QSizeF(1, 1));
}

TEST(CanvasScreenPlateCrop, plateOverlay_coverShowsTheMiddleOfAWidePicture)
{
    // A 16:9 picture covering a square plate: the plate shows the middle 9/16 of it, full height.
    const QRectF shown
        = CanvasScreenPlate::plateOverlayInCanvasCrop(QSizeF(100, 100), LayerTransform::identity, 16.0 / 9, 16.0 / 9);
    EXPECT_NEAR(shown.x(), 0.21875, 1e-9);
    EXPECT_NEAR(shown.y(), 0, 1e-9);
    EXPECT_NEAR(shown.width(), 0.5625, 1e-9);
    EXPECT_NEAR(shown.height(), 1, 1e-9);

    // Panned fully right, the shown part ends at the right edge.
    LayerTransform panned = LayerTransform::identity;
    panned.contentOffsetX = 1;
    const QRectF right = CanvasScreenPlate::plateOverlayInCanvasCrop(QSizeF(100, 100), panned, 16.0 / 9, 16.0 / 9);
    EXPECT_NEAR(right.right(), 1, 1e-9);
}

TEST(CanvasScreenPlateCrop, plateOverlay_isClampedIntoTheCropWindow)
{
    // Fit with the picture at the top: the plate's edges reach below the picture, and the
    // overlay is pushed back to start at 0.
    LayerTransform top = LayerTransform::identity;
    top.contentFit = LayerTransform::ContentFit::fit;
    top.contentOffsetY = -1;
    const QRectF shown = CanvasScreenPlate::plateOverlayInCanvasCrop(QSizeF(100, 100), top, 16.0 / 9, 16.0 / 9);
    EXPECT_NEAR(shown.y(), 0, 1e-12);
    EXPECT_NEAR(shown.height(), 1, 1e-12);
    EXPECT_NEAR(shown.width(), 0.5625, 1e-12);
}

TEST(CanvasScreenPlateCrop, plateOverlay_staysInsideTheUnitSquareForAnyInput)
{
    const QSizeF plates[] = { QSizeF(0, 0), QSizeF(0.5, 300), QSizeF(1920, 1080), QSizeF(50, 4000) };
    const double aspects[] = { 0, 0.01, 1, 16.0 / 9, 40 };
    for (const QSizeF& plate : plates) {
        for (const double media : aspects) {
            for (const double crop : aspects) {
                for (const auto fit : { LayerTransform::ContentFit::cover, LayerTransform::ContentFit::fit,
                         LayerTransform::ContentFit::fill }) {
                    LayerTransform t = cropped(0.2, 0.1, 0.3, 0);
                    t.contentFit = fit;
                    t.contentOffsetX = 0.7;
                    const QRectF r = CanvasScreenPlate::plateOverlayInCanvasCrop(plate, t, media, crop);
                    SCOPED_TRACE(testing::Message() << plate.width() << "x" << plate.height() << " media " << media
                                                    << " crop " << crop << " fit " << int(fit));
                    EXPECT_GE(r.x(), 0);
                    EXPECT_GE(r.y(), 0);
                    EXPECT_LE(r.width(), 1);
                    EXPECT_LE(r.height(), 1);
                    EXPECT_LE(r.right(), 1 + 1e-12);
                    EXPECT_LE(r.bottom(), 1 + 1e-12);
                }
            }
        }
    }
}

} // namespace
} // namespace velotrine
