#include "Features/Screenshots/ScreenshotCaptureGeometry.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace screenshot_capture_geometry_tests {

using namespace ScreenshotCaptureGeometry;

// Two displays side by side at scale 2, the left one main.
struct TwoDisplays {
    QList<CaptureScreen> screens {
        { 1, QRectF(0, 0, 800, 600), 2, true, QStringLiteral("Left") },
        { 2, QRectF(800, 0, 800, 600), 2, false, QStringLiteral("Right") },
    };
    ShareableContentSnapshot content {
        { { 1, QRectF(0, 0, 800, 600), 1600, 1200 }, { 2, QRectF(800, 0, 800, 600), 1600, 1200 } }, {}
    };
};

struct RegionCase {
    const char* name;
    QRectF requested;
    std::optional<std::uint32_t> display;
    QRectF sourceRect;
    QSize pixels;
    QString failure;
};

TEST(ScreenshotCaptureGeometry, regionPlansClipToTheDisplayHoldingTheCentreAndMakeEvenPixels)
{
    const TwoDisplays desk;
    const RegionCase cases[] = {
        { "fractional width", QRectF(10, 20, 101.7, 50), 1, QRectF(10, 20, 101.7, 50), QSize(202, 100), {} },
        { "on the second display", QRectF(900, 100, 40, 30), 2, QRectF(100, 100, 40, 30), QSize(80, 60), {} },
        { "past the edge, clipped", QRectF(700, 100, 150, 40), 1, QRectF(700, 100, 100, 40), QSize(200, 80), {} },
        { "clipped to 1.5 wide", QRectF(798.5, 100, 1.5, 40), {}, {}, {}, QStringLiteral("Crop area is too small") },
        { "outside every display", QRectF(5000, 5000, 40, 40), {}, {}, {}, QStringLiteral("Crop area is too small") },
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RegionOutcome outcome = regionPlan(c.requested, desk.content, desk.screens);
        if (!c.failure.isEmpty()) {
            EXPECT_FALSE(outcome.plan);
            EXPECT_EQ(outcome.failure, c.failure);
            continue;
        }
        ASSERT_TRUE(outcome.plan);
        EXPECT_EQ(outcome.plan->displayID, *c.display);
        EXPECT_EQ(outcome.plan->sourceRect, c.sourceRect);
        EXPECT_EQ(outcome.plan->pixelSize, c.pixels);
        EXPECT_EQ(outcome.plan->scale, 2);
    }
}

TEST(ScreenshotCaptureGeometry, aDisplayMissingFromTheContentIsUnavailable)
{
    TwoDisplays desk;
    desk.content.displays.removeLast();
    EXPECT_EQ(regionPlan(QRectF(900, 100, 40, 30), desk.content, desk.screens).failure,
        QStringLiteral("That display isn’t available"));
}

TEST(ScreenshotCaptureGeometry, windowSizesRoundHalvesAwayAndWindowScalesFallBack)
{
    EXPECT_EQ(windowPixelSize(QSizeF(300.25, 200.75), 2), QSize(600, 402));
    EXPECT_EQ(windowPixelSize(QSizeF(1, 0.4), 2), QSize(2, 2));
    EXPECT_EQ(windowPixelSize(QSizeF(641, 480), 1), QSize(640, 480));

    const TwoDisplays desk;
    QList<CaptureScreen> mixed = desk.screens;
    mixed[1].backingScale = 1;
    EXPECT_EQ(windowBackingScale(QRectF(900, 10, 50, 50), mixed), 1) << "the screen it touches";
    mixed[0].backingScale = 3;
    EXPECT_EQ(windowBackingScale(QRectF(-900, -900, 50, 50), mixed), 3) << "the main screen's";
    EXPECT_EQ(windowBackingScale(QRectF(0, 0, 50, 50), {}), 2) << "without screens";
}

} // namespace screenshot_capture_geometry_tests
} // namespace velotrine
