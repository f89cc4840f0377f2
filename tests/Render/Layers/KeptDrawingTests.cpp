#include "Render/Layers/KeptDrawing.h"

#include "Render/Frame/FrameImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A picture through a rounded clip at a fraction of a pixel, turned: one blend per pixel.
void drawRoundedPicture(QPainter& painter, const QImage& picture, double x)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(x, 21.37);
    painter.rotate(9);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 90.5, 60.25), 12, 12);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawImage(QRectF(0, 0, 90.5, 60.25), picture);
    painter.restore();
}

QImage pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb((x * 13 + seed) % 256, (y * 29 + seed) % 256, (x * y + seed) % 256);
    }
    return image;
}

// Two drawings taking turns in a store that holds one: every frame equals drawing directly,
// and each is made into a kept picture once only (not again each time it was pushed out); a
// store that holds both lays them on from memory.
TEST(KeptDrawing, drawingsPushedOutOfTheStoreDrawDirectlyAndEveryFrameEqualsADirectDrawing)
{
    const QImage backdrop = pattern(QSize(240, 160), 5);
    const QImage picture = pattern(QSize(64, 48), 77);
    for (const std::size_t holds : { std::size_t(1), std::size_t(4) }) {
        SCOPED_TRACE(holds);
        KeptPictures kept(holds, std::size_t(64) << 20);
        int made = 0;
        for (int frame = 0; frame < 8; ++frame) {
            const double x = frame % 2 ? 30.4 : 110.75;
            QImage direct = backdrop.copy();
            {
                QPainter painter(&direct);
                drawRoundedPicture(painter, picture, x);
            }
            QImage drawn = backdrop.copy();
            {
                QPainter painter(&drawn);
                QByteArray key;
                key.append(reinterpret_cast<const char*>(&x), sizeof x);
                drawKept(painter, kept, key, [&](QPainter& into) {
                    made += into.device() != &drawn;
                    drawRoundedPicture(into, picture, x);
                });
            }
            EXPECT_EQ(largestChannelDifference(drawn, direct), 0) << "frame " << frame;
        }
        EXPECT_EQ(made, 2) << "each drawing made once";
        // The one store keeps the last made; the larger one lays both on after their making.
        EXPECT_EQ(kept.reused(), holds == 1 ? 2u : 4u);
    }
}

// With its reach given, a drawing is made on a clear picture of that part of the device alone,
// moved by whole pixels: a turned picture through a rounded clip at fractions of a pixel is laid
// on exactly as drawn, and nothing beyond the reach is kept (a mark drawn there, against the
// rule, is not).
TEST(KeptDrawing, aDrawingWithItsReachIsMadeFromThatPartOfTheDeviceOnly)
{
    const QImage backdrop = pattern(QSize(240, 160), 5);
    const QImage picture = pattern(QSize(64, 48), 77);
    KeptPictures kept(4, std::size_t(64) << 20);
    int made = 0;
    for (const double x : { 30.4, 31.13, 33.77, 35.5, 36.91 }) {
        const QRectF reach(x - 20, 4, 130, 110);
        QImage direct = backdrop.copy();
        {
            QPainter painter(&direct);
            drawRoundedPicture(painter, picture, x);
        }
        QByteArray key;
        key.append(reinterpret_cast<const char*>(&x), sizeof x);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(x);
            SCOPED_TRACE(frame);
            QImage drawn = backdrop.copy();
            {
                QPainter painter(&drawn);
                drawKept(
                    painter, kept, key,
                    [&](QPainter& into) {
                        made += into.device() != &drawn;
                        drawRoundedPicture(into, picture, x);
                        into.fillRect(QRect(200, 120, 10, 10), Qt::red);
                    },
                    reach);
            }
            EXPECT_EQ(largestChannelDifference(drawn.copy(0, 0, 190, 160), direct.copy(0, 0, 190, 160)), 0);
            // Drawn directly first; made and laid on as kept after, without the mark.
            EXPECT_EQ(drawn.pixelColor(205, 125) == QColor(Qt::red), frame == 0);
        }
    }
    EXPECT_EQ(made, 5);
    EXPECT_EQ(kept.reused(), 5u);
}

// Through a painter at part opacity (a faded group's members): the kept picture already holds
// the fade, so laying it on fades nothing twice; every frame equals drawing directly.
TEST(KeptDrawing, aDrawingThroughAFadedPainterIsLaidOnFadedOnce)
{
    const QImage backdrop = pattern(QSize(240, 160), 5);
    const QImage picture = pattern(QSize(64, 48), 77);
    KeptPictures kept(4, std::size_t(64) << 20);
    for (const double opacity : { 0.5, 0.8 }) {
        QImage direct = backdrop.copy();
        {
            QPainter painter(&direct);
            painter.setOpacity(opacity);
            drawRoundedPicture(painter, picture, 30.4);
        }
        for (int frame = 0; frame < 3; ++frame) { // drawn, made, laid on
            QImage drawn = backdrop.copy();
            {
                QPainter painter(&drawn);
                painter.setOpacity(opacity);
                drawKept(
                    painter, kept, QByteArrayLiteral("faded"),
                    [&](QPainter& into) { drawRoundedPicture(into, picture, 30.4); }, QRectF(10, 4, 130, 110));
            }
            EXPECT_EQ(largestChannelDifference(drawn, direct), 0) << "opacity " << opacity << ", frame " << frame;
        }
    }
    EXPECT_EQ(kept.reused(), 2u);
}

TEST(KeptDrawing, touchedPixelsBoundEveryPixelThatIsNotClear)
{
    QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_TRUE(touchedPixels(image).isNull());
    image.setPixel(7, 30, qRgba(0, 0, 0, 1));
    image.setPixel(41, 3, qRgba(0, 0, 0, 0) | 0x00010000); // colour without alpha still counts
    EXPECT_EQ(touchedPixels(image), QRect(QPoint(7, 3), QPoint(41, 30)));
}

} // namespace
} // namespace velotrine::test
