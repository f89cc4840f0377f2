#include "Features/Timeline/Panel/TimelineDurationBadge.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

TEST(TimelineDurationBadge, theLabelRoundsToTenthsBeforeChoosingItsForm)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0.0s" },
        { -1, "0.0s" },
        { std::numeric_limits<double>::quiet_NaN(), "0.0s" },
        { 4.5, "4.5s" },
        { 59.94, "59.9s" },
        { 59.96, "60.0s" },
        { 60, "1:00.0" },
        { 75.5, "1:15.5" },
        { 119.96, "2:00.0" },
        { 120.04, "2:00.0" },
        { 179.94, "2:59.9" },
        { 605.2, "10:05.2" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineDurationBadge::clipDurationLabel(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(TimelineDurationBadge, theCapsuleSitsInTheTrailingCorner)
{
    const QRectF block(100, 3, 200, 38);
    const QRectF regular = TimelineDurationBadge::badgeRect(block, 4.5, false);
    EXPECT_DOUBLE_EQ(regular.right(), block.right() - 11);
    EXPECT_DOUBLE_EQ(regular.bottom(), block.bottom() - 4);
    const QRectF graphic(100, 1, 200, 20);
    const QRectF compact = TimelineDurationBadge::badgeRect(graphic, 4.5, true);
    EXPECT_DOUBLE_EQ(compact.right(), graphic.right() - 8);
    EXPECT_DOUBLE_EQ(compact.center().y(), graphic.center().y());
    EXPECT_LT(compact.height(), regular.height());

    QImage image(320, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TimelineDurationBadge::paintSelectedDurationBadge(painter, block, 4.5, false);
    }
    const QPoint inside = regular.center().toPoint() + QPoint(int(regular.width() / 2) - 2, 0);
    EXPECT_LT(image.pixelColor(inside).lightness(), 160) << "black at 0.5 over white";
    EXPECT_EQ(image.pixelColor(QPoint(int(regular.left()) - 3, int(regular.center().y()))), QColor(Qt::white));
}

} // namespace
} // namespace velotrine
