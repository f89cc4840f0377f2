#include "App/DesignSystem/Motion/CubicBezierPlotGeometry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace velotrine {
namespace {

using namespace CubicBezierPlotGeometry;

TEST(CubicBezierPlotGeometry, labelClampsAndPrintsWithoutTheLocale)
{
    // A decimal comma locale must not reach the label.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(label({ 1.3, 2.5, -0.2, -1.5 }), QStringLiteral("cubic-bezier(1.00, 2.00, 0.00, -1.00)"));
    EXPECT_EQ(label({ 0.42, 0, 0.58, 1 }), QStringLiteral("cubic-bezier(0.42, 0.00, 0.58, 1.00)"));
    EXPECT_EQ(label({ 0, -0.001, 1, 1 }), QStringLiteral("cubic-bezier(0.00, 0.00, 1.00, 1.00)"));
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(CubicBezierPlotGeometry, dragsPinAtTheRange_keepTheOtherPairClamped_andSmallPlotsDivideByOne)
{
    const QRectF plot(0, 0, 280, 140);
    const QRectF inner = box(plot);
    EXPECT_EQ(inner, QRectF(16, 16, 248, 108));
    // y = 2 lies 92 px above the plot: one box height over the box's top.
    EXPECT_DOUBLE_EQ(map(inner, 0, 2).y(), -92);
    EXPECT_DOUBLE_EQ(map(inner, 0, -1).y(), 232);
    EXPECT_NEAR(map(inner, 0.34, 1.4).y(), -27.2, 1e-9); // "Bounce" puts p1 27 px above the plot

    const CubicBezierEasing shown { 0.2, 0.3, 1.7, -3 };
    struct Case {
        QPointF pointer;
        CubicBezierEasing expected;
    };
    const Case cases[] = {
        { { 100, -2000 }, { (100 - 16) / 248.0, 2, 1, -1 } },
        { { 100, 2000 }, { (100 - 16) / 248.0, -1, 1, -1 } },
        { { -500, 70 }, { 0, 1 - 54 / 108.0, 1, -1 } },
        { { 900, 70 }, { 1, 1 - 54 / 108.0, 1, -1 } },
    };
    for (const Case& c : cases) {
        const CubicBezierEasing result = dragged(shown, Handle::p1, inner, c.pointer);
        EXPECT_DOUBLE_EQ(result.x1, c.expected.x1);
        EXPECT_DOUBLE_EQ(result.y1, c.expected.y1);
        EXPECT_EQ(result.x2, 1);
        EXPECT_EQ(result.y2, -1);
    }
    const CubicBezierEasing second = dragged(shown, Handle::p2, inner, map(inner, 0.5, 0.25));
    EXPECT_DOUBLE_EQ(second.x2, 0.5);
    EXPECT_DOUBLE_EQ(second.y2, 0.25);
    EXPECT_EQ(second.x1, 0.2);

    const QRectF tiny = box(QRectF(0, 0, 20, 20));
    const QPointF point = pointAt(tiny, QPointF(16.5, 16));
    EXPECT_DOUBLE_EQ(point.x(), 0.5);
    EXPECT_DOUBLE_EQ(point.y(), 1);
}

} // namespace
} // namespace velotrine
