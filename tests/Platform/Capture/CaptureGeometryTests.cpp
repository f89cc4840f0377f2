#include "Platform/Capture/CaptureCoordinateSpace.h"
#include "Platform/Capture/CapturePixelMetrics.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

CaptureScreen screen(std::optional<std::uint32_t> id, QRectF frame, double scale, bool isMain = false)
{
    return { id, frame, scale, isMain };
}

TEST(CapturePixelMetrics, backingScaleFollowsTheDisplaysScreenThenTheMainScreen)
{
    const QList<CaptureScreen> screens { screen(7, { 1440, 0, 1920, 1080 }, 0.5),
        screen(3, { 0, 0, 1440, 900 }, 2, true) };
    EXPECT_EQ(CapturePixelMetrics::backingScale(3, screens), 2);
    EXPECT_EQ(CapturePixelMetrics::backingScale(7, screens), 1); // a factor below 1 counts as 1
    EXPECT_EQ(CapturePixelMetrics::backingScale(99, screens), 2); // unknown display: main screen
    EXPECT_EQ(CapturePixelMetrics::backingScale(std::nullopt, screens), 2);
    EXPECT_EQ(CapturePixelMetrics::backingScale(std::nullopt, { screen(1, { 0, 0, 800, 600 }, 0.5) }), 0.5);
    EXPECT_EQ(CapturePixelMetrics::backingScale(3, {}), 2);
}

TEST(CapturePixelMetrics, pixelSizeScalesPointsButKeepsContentAlreadyInPixels)
{
    const QList<CaptureScreen> retina { screen(1, { 0, 0, 1440, 900 }, 2, true) };
    const QList<CaptureScreen> plain { screen(1, { 0, 0, 1440, 900 }, 1, true) };
    struct Case {
        double width, height, pointPixelScale;
        int displayPixelWidth;
        const QList<CaptureScreen>* screens;
        QSize expected;
    };
    const Case cases[] = {
        { 1000, 700, 2, 1440, &retina, { 2000, 1400 } },
        { 1437, 899, 2, 1440, &retina, { 1436, 898 } }, // within 8 of the display's pixel width
        { 2000, 1300, 1, 2880, &retina, { 2000, 1300 } }, // wider than 1.35 screens
        { 801.5, 601.3, 1, 800, &plain, { 800, 600 } },
        { 1437, 899, 1, 1, &retina, { 2874, 1798 } }, // a width of 0 or 1 turns the test off
        { 1437, 899, 1, 0, &retina, { 2874, 1798 } },
        { 1000, 700, 3, 1440, &plain, { 3000, 2100 } }, // the larger of backing and point scale
        { 0.5, 2.9, 0.25, 0, &plain, { 2, 2 } }, // sides below 3 become 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            CapturePixelMetrics::pixelSize(c.width, c.height, c.pointPixelScale, 1, c.displayPixelWidth, 0, *c.screens),
            c.expected)
            << c.width << "x" << c.height;
    }
}

TEST(CaptureCoordinateSpace, resolvingPlacesContentAtTheOriginInsideThePreferredFrame)
{
    const QRectF preferred(100, 50, 820, 650);
    struct Case {
        QRectF content;
        std::optional<QRectF> preferred;
        QRectF expected;
    };
    const Case cases[] = {
        { { 0, 0, 800, 600 }, preferred, { 110, 100, 800, 600 } },
        { { 0, 0, 1000, 600 }, preferred, { 100, 100, 1000, 600 } },
        { { 300, 200, 800, 600 }, preferred, { 300, 200, 800, 600 } },
        { { 0, 0, 0, 0 }, preferred, preferred },
        { { 0, 0, 800, 600 }, std::nullopt, { 0, 0, 800, 600 } },
        { { 0, 0, 800, 600 }, QRectF(100, 50, 1, 650), { 0, 0, 800, 600 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptureCoordinateSpace::resolving(c.content, c.preferred).quartzFrame, c.expected) << c.content.x();
}

TEST(CaptureCoordinateSpace, normalisesTopLeftAndPinsOutsidePointsToTheEdges)
{
    const CaptureCoordinateSpace space { { 100, 50, 800, 600 } };
    EXPECT_EQ(space.normalized({ 100, 50 }), QPointF(0, 0));
    EXPECT_EQ(space.normalized({ 500, 350 }), QPointF(0.5, 0.5));
    EXPECT_EQ(space.normalized({ 900, 650 }), QPointF(1, 1));
    EXPECT_EQ(space.normalized({ -20, 700 }), QPointF(0, 1));
    EXPECT_EQ(CaptureCoordinateSpace { QRectF(10, 10, 0, 0) }.normalized({ 10.5, 9 }), QPointF(0.5, 0));
    EXPECT_EQ(recordedPosition(std::nullopt, { 1234, -5 }), QPointF(1234, -5));
    EXPECT_EQ(recordedPosition(space, { 500, 350 }), QPointF(0.5, 0.5));
}

TEST(CaptureCoordinateSpace, primaryScreenHeightPrefersTheScreenAtTheOrigin)
{
    const CaptureScreen secondary = screen(2, { 1920, -200, 2560, 1440 }, 1, true);
    const CaptureScreen primary = screen(1, { 0, 0, 1920, 1080 }, 1);
    EXPECT_EQ(CaptureCoordinateSpace::primaryScreenHeight({ secondary, primary }), 1080);
    EXPECT_EQ(CaptureCoordinateSpace::primaryScreenHeight({ secondary }), 1440);
    EXPECT_EQ(CaptureCoordinateSpace::primaryScreenHeight({}), 0);
}

TEST(CaptureCoordinateSpace, windowSystemRectanglesShareTheTopLeftOrigin)
{
    const QList<CaptureScreen> screens { screen(1, { 0, 0, 1920, 1080 }, 1, true),
        screen(2, { 0, 1080, 2560, 1440 }, 1) };
    const QRectF r(100, -1000, 400, 300);
    EXPECT_EQ(CaptureCoordinateSpace::cocoaRect(r), r);
    EXPECT_EQ(CaptureCoordinateSpace::cocoaFrame(2, { 5, 5, 10, 10 }, screens), QRectF(0, 1080, 2560, 1440));
    EXPECT_EQ(CaptureCoordinateSpace::cocoaFrame(9, r, screens), r);
}

TEST(CaptureScreens, xvfbShowsOneMainScreenAtTheOrigin)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::ScopedEnvironment display("DISPLAY", server.displayName());
    const QList<CaptureScreen> screens = currentCaptureScreens();
    ASSERT_FALSE(screens.isEmpty());
    const CaptureScreen* main = mainScreen(screens);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->frame.topLeft(), QPointF(0, 0));
    EXPECT_EQ(main->frame.size(), QSizeF(1280, 720));
    EXPECT_EQ(main->backingScale, 1);
    EXPECT_EQ(CaptureCoordinateSpace::primaryScreenHeight(), main->frame.height());
    if (main->displayID) {
        EXPECT_EQ(CaptureCoordinateSpace::cocoaFrame(*main->displayID, {}), main->frame);
        EXPECT_EQ(CapturePixelMetrics::backingScale(main->displayID), 1);
    }
}

} // namespace
} // namespace velotrine
