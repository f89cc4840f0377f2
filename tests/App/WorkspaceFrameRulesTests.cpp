#include "App/WorkspaceFrameRules.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

::testing::AssertionResult sameFrame(const QRectF& actual, const QRectF& expected)
{
    const double tolerance = 1e-6;
    if (std::abs(actual.x() - expected.x()) < tolerance && std::abs(actual.y() - expected.y()) < tolerance
        && std::abs(actual.width() - expected.width()) < tolerance
        && std::abs(actual.height() - expected.height()) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.width() << "x" << actual.height() << " at (" << actual.x() << ", "
                                         << actual.y() << "), expected " << expected.width() << "x" << expected.height()
                                         << " at (" << expected.x() << ", " << expected.y() << ")";
}

TEST(WorkspaceFrameRules, routesAndTheComfortableSizeOnTwoScreens)
{
    const QRectF laptop(0, 0, 1440, 900);
    const QRectF wide(0, 25, 2560, 1415);
    using WorkspaceFrameRules::comfortableFrame;
    using WorkspaceFrameRules::routeFrame;
    EXPECT_TRUE(sameFrame(routeFrame(AppRoute::editor, laptop), QRectF(144, 45, 1152, 810)));
    EXPECT_TRUE(sameFrame(routeFrame(AppRoute::library, laptop), QRectF(43.2, 36, 1353.6, 828)));
    EXPECT_TRUE(sameFrame(comfortableFrame(QRectF(300, 200, 1280, 800), laptop), QRectF(86.4, 72, 1353.6, 828)));
    EXPECT_TRUE(sameFrame(routeFrame(AppRoute::library, wide), QRectF(540, 272.5, 1480, 920)));
    EXPECT_TRUE(sameFrame(routeFrame(AppRoute::editor, wide), QRectF(256, 95.75, 2048, 1273.5)));
    EXPECT_TRUE(sameFrame(comfortableFrame(QRectF(300, 200, 1200, 700), wide), QRectF(300, 200, 1380, 860)));
}

TEST(WorkspaceFrameRules, tooSmallBelowHalfAPointUnderTheComfortableSize)
{
    EXPECT_FALSE(WorkspaceFrameRules::isTooSmall(QSizeF(1379.5, 900)));
    EXPECT_TRUE(WorkspaceFrameRules::isTooSmall(QSizeF(1379.4, 900)));
    EXPECT_TRUE(WorkspaceFrameRules::isTooSmall(QSizeF(1500, 859.4)));
    // A frame already large enough is left alone, even when it is larger than the cap.
    const QRectF large(10, 10, 1500, 950);
    EXPECT_EQ(WorkspaceFrameRules::comfortableFrame(large, QRectF(0, 0, 1440, 900)), large);
}

// The content's minimum yields, to the cap of 94 % × 92 %, only on a side where the screen
// cannot hold the window, its menu bar and frame (`chrome`) counted; a frame is brought onto
// V by shrinking to it and moving inside.
TEST(WorkspaceFrameRules, theMinimumAndTheFrameFitTheScreen)
{
    using WorkspaceFrameRules::fittedInside;
    using WorkspaceFrameRules::minimumContentSize;
    const QSizeF chrome(4, 30);
    EXPECT_TRUE(
        sameFrame(QRectF(QPointF(), minimumContentSize(chrome, QRectF(0, 25, 2560, 1415))), QRectF(0, 0, 1280, 800)));
    EXPECT_TRUE(
        sameFrame(QRectF(QPointF(), minimumContentSize(chrome, QRectF(0, 25, 1440, 875))), QRectF(0, 0, 1280, 800)));
    EXPECT_TRUE(
        sameFrame(QRectF(QPointF(), minimumContentSize(chrome, QRectF(0, 0, 1284, 829))), QRectF(0, 0, 1280, 732.68)));
    EXPECT_TRUE(
        sameFrame(QRectF(QPointF(), minimumContentSize(chrome, QRectF(0, 0, 1280, 720))), QRectF(0, 0, 1199.2, 632.4)));
    EXPECT_EQ(minimumContentSize(QSizeF(40, 60), QRectF(0, 0, 20, 20)), QSizeF(1, 1));

    const QRectF small(0, 0, 1280, 720);
    EXPECT_TRUE(sameFrame(fittedInside(QRectF(128, 36, 1280, 819), small), QRectF(0, 0, 1280, 720)));
    EXPECT_TRUE(sameFrame(fittedInside(QRectF(500, 300, 1000, 600), small), QRectF(280, 120, 1000, 600)));
    EXPECT_TRUE(sameFrame(fittedInside(QRectF(10, 20, 800, 500), small), QRectF(10, 20, 800, 500)));
}

// Before the window manager frames a window, Qt can report a frame of 1 × 1 or one smaller than
// the client: the decorations then count as none, and the framed window stays inside V.
TEST(WorkspaceFrameRules, anUnframedWindowIsFramedInsideTheScreen)
{
    using WorkspaceFrameRules::clientSizeForFrame;
    using WorkspaceFrameRules::decorationSize;
    using WorkspaceFrameRules::routeFrame;
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF target = routeFrame(AppRoute::editor, screen);
    struct Case {
        const char* name;
        QSizeF frame;
        QSizeF client;
        QSizeF decoration;
    };
    const Case cases[] = {
        { "unframed 1 x 1", QSizeF(1, 1), QSizeF(1480, 920), QSizeF(0, 0) },
        { "frame lower than the client", QSizeF(1480, 895), QSizeF(1480, 920), QSizeF(0, 0) },
        { "frame narrower only", QSizeF(1400, 945), QSizeF(1480, 920), QSizeF(0, 25) },
        { "framed by the window manager", QSizeF(1482, 946), QSizeF(1480, 920), QSizeF(2, 26) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF decoration = decorationSize(c.frame, c.client);
        EXPECT_EQ(decoration, c.decoration);
        const QSizeF client = clientSizeForFrame(target.size(), decoration, screen);
        EXPECT_TRUE(sameFrame(QRectF(target.topLeft(), client + decoration), target));
    }
    // A frame asked larger than V is cut to it, the decorations counted.
    const QSizeF huge = clientSizeForFrame(QSizeF(3000, 2000), QSizeF(2, 26), screen);
    EXPECT_TRUE(sameFrame(QRectF(QPointF(), huge + QSizeF(2, 26)), QRectF(QPointF(), screen.size())));
    EXPECT_EQ(clientSizeForFrame(QSizeF(10, 10), QSizeF(40, 60), screen), QSizeF(1, 1));
}

} // namespace
} // namespace velotrine
