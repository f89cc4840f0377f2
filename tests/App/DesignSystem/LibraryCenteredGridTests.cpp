#include "App/DesignSystem/LibraryCenteredGrid.h"
#include "App/DesignSystem/LibraryCenteredGridLayout.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(LibraryCenteredGridLayout, aFewCardsMakeACentredRowAndMoreMakeAGrid)
{
    struct Case {
        int items;
        qreal width, minCard;
        bool grid;
        int columns;
        qreal cardWidth, contentLeft;
    };
    const Case cases[] = {
        { 3, 1200, 200, false, 3, 320, (1200 - (3 * 320 + 32)) / 2.0 },
        { 1, 1200, 500, false, 1, 400, 400 },
        { 0, 1200, 200, false, 0, 320, 600 },
        { 4, 1200, 200, true, 4, 228, 120 },
        { 10, 3000, 200, true, 4, 228, 1020 }, // never wider than 960, centred
        { 10, 300, 200, true, 1, 236, 32 },
    };
    for (const Case& c : cases) {
        const auto layout = LibraryCenteredGridLayout::compute(c.items, c.width, c.minCard, 16);
        EXPECT_EQ(layout.isGrid, c.grid) << c.items << " " << c.width;
        EXPECT_EQ(layout.columns, c.columns) << c.items << " " << c.width;
        EXPECT_DOUBLE_EQ(layout.cardWidth, c.cardWidth) << c.items << " " << c.width;
        EXPECT_DOUBLE_EQ(layout.contentLeft, c.contentLeft) << c.items << " " << c.width;
        if (c.grid) {
            EXPECT_LE(layout.contentWidth, 960);
        }
    }
}

TEST(LibraryCenteredGrid, theGridMakesOnlyTheCardsOfRowsInView)
{
    LibraryCenteredGrid grid(200, 16, 100);
    grid.resize(800, 400);
    grid.show();
    int made = 0;
    grid.setItems(200, [&](int) -> QWidget* {
        ++made;
        return new QWidget;
    });
    QApplication::processEvents();
    const int columns = grid.currentLayout().columns;
    ASSERT_GT(columns, 0);
    EXPECT_LE(int(grid.liveCards().size()), 5 * columns);
    EXPECT_TRUE(grid.liveCards().count(0));
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(grid.liveCards().count(199));
    EXPECT_FALSE(grid.liveCards().count(0));
    EXPECT_LT(made, 200);
}

} // namespace
} // namespace velotrine
