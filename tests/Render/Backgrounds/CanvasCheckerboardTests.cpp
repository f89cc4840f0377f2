#include "Render/Backgrounds/CanvasCheckerboard.h"

#include <QImage>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(CanvasCheckerboard, fillsSquaresFromTheTopLeftWithTheDarkerOneFirst)
{
    QImage image(30, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        CanvasCheckerboard::paint(painter, QSizeF(30, 20), 12);
    }
    const auto alphaAt = [&](int column, int row) { return qAlpha(image.pixel(column * 12 + 1, row * 12 + 1)); };
    EXPECT_GT(alphaAt(0, 0), alphaAt(1, 0)) << "column 1 of row 0 is the lighter one";
    EXPECT_EQ(alphaAt(2, 0), alphaAt(0, 0)) << "a third column reaches past the edge";
    EXPECT_EQ(alphaAt(0, 1), alphaAt(1, 0)) << "and a second row";
    EXPECT_EQ(alphaAt(2, 1), alphaAt(1, 0));
    EXPECT_EQ(qAlpha(image.pixel(29, 19)), alphaAt(1, 0));

    QImage none(30, 20, QImage::Format_ARGB32_Premultiplied);
    none.fill(Qt::transparent);
    {
        QPainter painter(&none);
        CanvasCheckerboard::paint(painter, QSizeF(30, 0), 12);
    }
    EXPECT_EQ(qAlpha(none.pixel(1, 1)), 0);
}

} // namespace
} // namespace velotrine
