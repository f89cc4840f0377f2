// The continuous-corner rounded rectangle: it fills its rectangle, passes where a circular
// corner would, and degrades to a plain rectangle for radii it cannot draw.

#include "App/DesignSystem/ContinuousRoundedRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

TEST(ContinuousRoundedRect, fillsItsRectangleAndCutsTheCornersLikeACircularOne)
{
    const QRectF rect(10, 20, 40, 30);
    const QPainterPath path = continuousRoundedRect(rect, 6);
    EXPECT_EQ(path.boundingRect(), rect);
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_TRUE(path.contains(QPointF(rect.left() + 0.5, rect.center().y()))) << "the edges are straight";
    EXPECT_FALSE(path.contains(QPointF(rect.left() + 0.5, rect.top() + 0.5))) << "the corner is cut";
    // The curve's middle lies where a circular corner of radius 6 has it: 6 (1 − 1/√2) in.
    const qreal in = 6 * (1 - 1 / std::sqrt(2.0));
    EXPECT_TRUE(path.contains(QPointF(rect.left() + in + 0.3, rect.top() + in + 0.3)));
    EXPECT_FALSE(path.contains(QPointF(rect.left() + in - 0.3, rect.top() + in - 0.3)));

    struct Case {
        const char* name;
        qreal radius;
    } plain[] = { { "zero", 0 }, { "negative", -4 }, { "not a number", std::numeric_limits<qreal>::quiet_NaN() } };
    for (const Case& c : plain) {
        const QPainterPath square = continuousRoundedRect(rect, c.radius);
        EXPECT_TRUE(square.contains(QPointF(rect.left() + 0.5, rect.top() + 0.5))) << c.name;
    }
    const QPainterPath pill = continuousRoundedRect(rect, 1000);
    EXPECT_EQ(pill.boundingRect(), rect) << "a radius past half the side stays inside";
}

} // namespace
} // namespace velotrine
