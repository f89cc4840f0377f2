#include "Features/Recording/Pickers/RegionPickerRules.h"

#include <gtest/gtest.h>

namespace velotrine {

namespace R = RegionPickerRules;

namespace {

void expectRect(const QRectF& actual, const QRectF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

} // namespace

TEST(RegionPickerRules, aPressGrabsTheEdgeOrCornerNearItFromTheInside)
{
    const QRectF rect(100, 100, 400, 300); // right 500, bottom 400
    struct Case {
        QPointF point;
        ResizeEdge edge;
        const char* what;
    };
    const Case cases[] = {
        { { 495, 105 }, ResizeEdge::ne, "5 inside the top-right corner" },
        { { 490, 110 }, ResizeEdge::move, "10 inside the top-right corner" },
        { { 105, 105 }, ResizeEdge::nw, "top-left corner" },
        { { 495, 395 }, ResizeEdge::se, "bottom-right corner" },
        { { 105, 395 }, ResizeEdge::sw, "bottom-left corner" },
        { { 300, 104 }, ResizeEdge::n, "top edge" },
        { { 300, 396 }, ResizeEdge::s, "bottom edge" },
        { { 497, 250 }, ResizeEdge::e, "right edge" },
        { { 102, 250 }, ResizeEdge::w, "left edge" },
        { { 300, 250 }, ResizeEdge::move, "the middle" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(R::hitTestEdge(rect, c.point), c.edge) << c.what;
    // A rectangle under 16 high: near both, the top edge wins.
    EXPECT_EQ(R::hitTestEdge(QRectF(100, 100, 400, 12), { 300, 106 }), ResizeEdge::n);
    // Just outside is not inside: the view starts a new rectangle there.
    EXPECT_FALSE(rect.contains(QPointF(501, 105)));
}

TEST(RegionPickerRules, aDraggedEdgeMovesAloneAndStopsThirtyTwoFromTheOpposite)
{
    const QRectF rect(100, 100, 400, 300);
    struct Case {
        ResizeEdge edge;
        QPointF point;
        QRectF expected;
        const char* what;
    };
    const Case cases[] = {
        { ResizeEdge::se, { 600, 500 }, { 100, 100, 500, 400 }, "bottom-right down: only right and bottom move" },
        { ResizeEdge::se, { 600, 50 }, { 100, 100, 500, 32 }, "bottom-right up: stops at 32 high" },
        { ResizeEdge::n, { 300, 50 }, { 100, 50, 400, 350 }, "top up" },
        { ResizeEdge::n, { 300, 390 }, { 100, 368, 400, 32 }, "top down past the bottom" },
        { ResizeEdge::s, { 300, 250 }, { 100, 100, 400, 150 }, "bottom up" },
        { ResizeEdge::e, { 110, 250 }, { 100, 100, 32, 300 }, "right past the left" },
        { ResizeEdge::w, { 20, 250 }, { 20, 100, 480, 300 }, "left out" },
        { ResizeEdge::w, { 490, 250 }, { 468, 100, 32, 300 }, "left past the right" },
        { ResizeEdge::nw, { 80, 90 }, { 80, 90, 420, 310 }, "top-left out" },
        { ResizeEdge::sw, { 80, 450 }, { 80, 100, 420, 350 }, "bottom-left out" },
        { ResizeEdge::ne, { 550, 60 }, { 100, 60, 450, 340 }, "top-right out" },
    };
    for (const Case& c : cases)
        expectRect(R::resized(rect, c.edge, c.point), c.expected, c.what);
}

TEST(RegionPickerRules, theRectangleSnapsToNearEdgesAndStaysOnTheScreen)
{
    const QSizeF bounds(1000, 800);
    struct Case {
        QRectF rect;
        QRectF expected;
        const char* what;
    };
    const Case cases[] = {
        { { 2, 2.5, 100, 100 }, { 0, 0, 100, 100 }, "within 3 of the top-left" },
        { { 3, 3, 100, 100 }, { 3, 3, 100, 100 }, "3 away stays" },
        { { 898, 698, 100, 100 }, { 900, 700, 100, 100 }, "within 3 of the bottom-right" },
        { { -50, -20, 100, 100 }, { 0, 0, 100, 100 }, "never off the top-left" },
        { { 950, 780, 100, 100 }, { 900, 700, 100, 100 }, "never off the bottom-right" },
        { { -10, 10, 1200, 900 }, { 0, 0, 1000, 800 }, "no larger than the screen" },
    };
    for (const Case& c : cases)
        expectRect(R::clamped(c.rect, bounds), c.expected, c.what);
    const QRectF infinite(0, 0, std::numeric_limits<double>::infinity(), 10);
    EXPECT_EQ(R::clamped(infinite, bounds).width(), infinite.width());
}

TEST(RegionPickerRules, theBarGoesBelowElseAboveElseOverTheBottom)
{
    const QSizeF bounds(1440, 900);
    struct Case {
        QRectF rect;
        std::optional<QRectF> expected;
        const char* what;
    };
    const Case cases[] = {
        { { 400, 200, 640, 360 }, QRectF(560, 574, 320, 56), "below: 14 under the bottom" },
        { { 400, 500, 640, 318 }, QRectF(560, 832, 320, 56), "below while bottom + 70 = H - 12" },
        { { 400, 500, 640, 319 }, QRectF(560, 430, 320, 56), "above: 70 over the top" },
        { { 0, 0, 1440, 900 }, QRectF(560, 832, 320, 56), "full screen: 12 over the screen's bottom" },
        { { 0, 50, 100, 840 }, QRectF(12, 832, 320, 56), "12 from the left edge" },
        { { 1400, 300, 40, 40 }, QRectF(1108, 354, 320, 56), "12 from the right edge" },
        { { 400, 200, 31, 300 }, std::nullopt, "31 wide: hidden" },
        { { 400, 200, 300, 31 }, std::nullopt, "31 high: hidden" },
    };
    for (const Case& c : cases) {
        const std::optional<QRectF> frame = R::actionBarFrame(c.rect, bounds);
        ASSERT_EQ(frame.has_value(), c.expected.has_value()) << c.what;
        if (frame)
            expectRect(*frame, *c.expected, c.what);
    }
    // Too narrow for both margins: the right one wins.
    expectRect(*R::actionBarFrame({ 0, 0, 100, 100 }, { 300, 600 }), { -32, 114, 320, 56 }, "narrow");
}

TEST(RegionPickerRules, presetsAreFittedToNinetyPercentOfTheScreen)
{
    struct Case {
        QSizeF preset;
        QSizeF screen;
        double scale;
        QSizeF expected;
        const char* what;
    };
    const Case cases[] = {
        { { 3840, 2160 }, { 1512, 982 }, 2, { 1360.8, 765.45 }, "4K on a scale-2 laptop" },
        { { 1920, 1080 }, { 1280, 720 }, 2, { 960, 540 }, "fits as points" },
        { { 1920, 1080 }, { 2560, 1440 }, 0.5, { 1920, 1080 }, "scale under 1 counts as 1" },
        { { 20, 10 }, { 1280, 720 }, 1, { 32, 32 }, "raised to 32" },
        { { 3840, 2160 }, { 64, 900 }, 1, { 3840, 2160 }, "a 64-wide screen: unchanged" },
    };
    for (const Case& c : cases) {
        const QSizeF fitted = R::fittedPresetSize(c.preset, c.screen, c.scale);
        EXPECT_NEAR(fitted.width(), c.expected.width(), 1e-9) << c.what;
        EXPECT_NEAR(fitted.height(), c.expected.height(), 1e-9) << c.what;
    }
}

TEST(RegionPickerRules, theSizeLabelRoundsHalvesAwayAndSitsAboveTheRectangle)
{
    EXPECT_EQ(R::sizeLabel({ 640.5, 360.2 }), QStringLiteral("641 × 360"));
    EXPECT_EQ(R::sizeLabel({ 959.5, 539.49 }), QStringLiteral("960 × 539"));
    EXPECT_EQ(R::sizeLabelBottomLeft({ 100, 200, 300, 100 }), QPointF(210, 192));
    EXPECT_FALSE(R::isConfirmable({ 0, 0, 31, 100 }));
    EXPECT_TRUE(R::isConfirmable({ 0, 0, 32, 32 }));
}

} // namespace velotrine
