#include "Features/Library/ProjectGridLayout.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(ProjectGridLayout, columnsFitTheWidthBetweenTheirBounds)
{
    const struct {
        int width;
        int columns;
        int cardWidth;
    } cases[] = {
        { 100, 1, 52 }, // narrower than a column: still one
        { 288, 1, 240 },
        { 543, 1, 320 }, // one wide column is capped, not stretched
        { 544, 2, 240 },
        { 1251, 4, 288 }, // the detail column of a 1480-px window
        { 2000, 7, 265 },
    };
    for (const auto& c : cases) {
        const ProjectGridLayout layout(c.width, 200, 10);
        EXPECT_EQ(layout.columns(), c.columns) << c.width;
        EXPECT_EQ(layout.cardWidth(), c.cardWidth) << c.width;
        EXPECT_EQ(layout.cardRect(0).topLeft(), QPoint(24, 24));
    }
}

TEST(ProjectGridLayout, hitTestingMissesGapsAndCardsPastTheEnd)
{
    const ProjectGridLayout layout(544, 200, 3); // two columns of 240
    EXPECT_EQ(layout.cardAt(QPoint(30, 30)), 0);
    EXPECT_EQ(layout.cardAt(QPoint(24 + 240 + 8, 30)), -1); // between columns
    EXPECT_EQ(layout.cardAt(QPoint(24 + 256 + 10, 30)), 1);
    EXPECT_EQ(layout.cardAt(QPoint(30, 24 + 200 + 8)), -1); // between rows
    EXPECT_EQ(layout.cardAt(QPoint(30, 24 + 216 + 10)), 2);
    EXPECT_EQ(layout.cardAt(QPoint(24 + 256 + 10, 24 + 216 + 10)), -1); // no fourth card
    EXPECT_EQ(layout.cardAt(QPoint(10, 30)), -1);
    EXPECT_EQ(layout.contentHeight(), 24 + 200 + 16 + 200 + 24);
}

TEST(ProjectGridLayout, visibleRangeCoversOnlyRowsInTheBand)
{
    const ProjectGridLayout layout(544, 200, 20); // ten rows, stride 216
    EXPECT_EQ(layout.visibleRange(0, 300), std::make_pair(0, 4));
    EXPECT_EQ(layout.visibleRange(24 + 216 * 3, 24 + 216 * 3 + 100), std::make_pair(6, 8));
    EXPECT_EQ(layout.visibleRange(5000, 6000), std::make_pair(20, 20));
}

} // namespace
} // namespace velotrine
