#include "Render/Backgrounds/CanvasBackgroundPainter.h"

#include "Render/Backgrounds/CanvasGradientPainter.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Kind = CanvasSettings::BackgroundKind;

const QColor kUnder(10, 200, 30);

QImage background(const CanvasSettings& canvas, QSize size, const QImage& media = {})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kUnder);
    QPainter painter(&image);
    CanvasBackgroundPainter::draw(painter, canvas, QSizeF(size), media);
    return image;
}

CanvasSettings canvasOf(Kind kind, const char* color = "#336699")
{
    CanvasSettings canvas;
    canvas.backgroundKind = kind;
    canvas.backgroundColorHex = QString::fromLatin1(color);
    return canvas;
}

TEST(CanvasBackgroundPainter, eachKindFillsAsTheExportDrawsIt)
{
    struct Row {
        CanvasSettings canvas;
        QColor expected;
        const char* what;
    };
    const Row rows[] = {
        { canvasOf(Kind::solid), QColor(0x33, 0x66, 0x99), "solid" },
        { canvasOf(Kind::blur), QColor(0x33, 0x66, 0x99), "blur draws its colour" },
        { canvasOf(Kind::solid, "#GG0000"), QColor(0, 0, 0), "unreadable colour" },
        { canvasOf(Kind::transparent), kUnder, "transparent leaves what is under it" },
        { canvasOf(Kind::image), QColor(0x33, 0x66, 0x99), "image not loaded: colour alone" },
        { canvasOf(Kind::video, "clear"), kUnder, "a clear colour under missing media" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QImage image = background(row.canvas, QSize(40, 30));
        EXPECT_EQ(image.pixelColor(0, 0), row.expected);
        EXPECT_EQ(image.pixelColor(39, 29), row.expected);
    }
}

TEST(CanvasBackgroundPainter, gradientComesFromTheSharedBackgroundPicture)
{
    CanvasSettings canvas = canvasOf(Kind::gradient);
    const QImage image = background(canvas, QSize(64, 36));
    const QImage picture
        = CanvasGradientPainter::cachedBackground(canvas.gradientSpec, QSize(64, 36), GradientLook::exported);
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
}

TEST(CanvasBackgroundPainter, cornerRadiusIsInCanvasPixelsAndRoundsGradientAndMedia)
{
    CanvasSettings canvas = canvasOf(Kind::gradient);
    canvas.height = 1080;
    canvas.backgroundCornerRadius = 100; // 10 units at a drawing 108 high
    EXPECT_DOUBLE_EQ(CanvasBackgroundPainter::cornerRadius(canvas, 108), 10);
    canvas.height = 0;
    EXPECT_DOUBLE_EQ(CanvasBackgroundPainter::cornerRadius(canvas, 108), 100 * 108) << "a height of 0 scales as 1";
    canvas.height = 1080;
    const QImage rounded = background(canvas, QSize(192, 108));
    EXPECT_EQ(rounded.pixelColor(0, 0), kUnder);
    EXPECT_EQ(rounded.pixelColor(191, 107), kUnder);
    EXPECT_NE(rounded.pixelColor(96, 54), kUnder);
    EXPECT_NE(rounded.pixelColor(0, 54), kUnder) << "the edges between the corners are filled";

    canvas.backgroundKind = Kind::image;
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    const QImage media = background(canvas, QSize(192, 108), red);
    EXPECT_EQ(media.pixelColor(1, 1), kUnder);
    EXPECT_EQ(media.pixelColor(96, 54), QColor(Qt::red));

    CanvasSettings solid = canvasOf(Kind::solid);
    solid.backgroundCornerRadius = 100;
    EXPECT_EQ(background(solid, QSize(192, 108)).pixelColor(0, 0), QColor(0x33, 0x66, 0x99))
        << "a solid fill ignores the corner radius";
}

TEST(CanvasBackgroundPainter, mediaFillsTheAreaCentredAndCutOnOneAxis)
{
    EXPECT_EQ(CanvasBackgroundPainter::aspectFill(QSizeF(200, 100), QSizeF(100, 100)), QRectF(-50, 0, 200, 100));
    EXPECT_EQ(CanvasBackgroundPainter::aspectFill(QSizeF(10, 40), QSizeF(100, 50)), QRectF(0, -175, 100, 400));

    // Left half blue, right half yellow: on a square area the middle shows the seam.
    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(10, 0, 10, 10, Qt::yellow);
    const QImage image = background(canvasOf(Kind::wallpaper), QSize(50, 50), picture);
    EXPECT_EQ(image.pixelColor(0, 25), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(49, 25), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::blue));
}

} // namespace
} // namespace velotrine
