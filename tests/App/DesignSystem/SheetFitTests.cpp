#include "App/DesignSystem/SheetFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A sheet keeps its size where the screen holds it and its frame; on a smaller screen each
// side that does not fit comes down to what the screen holds, the other side stays.
TEST(SheetFit, aSheetKeepsItsSizeWhereTheScreenHoldsItAndNarrowsWhereItDoesNot)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QSize area = screen->availableGeometry().size();
    const QSize small(area.width() / 2, area.height() / 2);
    EXPECT_EQ(SheetFit::fittedSize(small, nullptr), small);

    const QSize tall(area.width() / 2, area.height() + 300);
    const QSize fitted = SheetFit::fittedSize(tall, nullptr);
    EXPECT_EQ(fitted.width(), tall.width());
    EXPECT_LT(fitted.height(), area.height()) << "room for the title bar";
    EXPECT_GT(fitted.height(), area.height() - 100);

    QWidget window;
    const QSize wide(area.width() + 200, small.height());
    const QSize fromWindow = SheetFit::fittedSize(wide, &window);
    EXPECT_LE(fromWindow.width(), area.width());
    EXPECT_EQ(fromWindow.height(), small.height());
}

} // namespace
} // namespace velotrine
