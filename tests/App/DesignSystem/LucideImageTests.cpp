#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineCursors.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Lucide::Icon;

TEST(LucideImage, sizeAndStrokeFollowTheRequest)
{
    struct Case {
        qreal size, weight;
        int side;
        qreal lineWidth;
    };
    const Case cases[] = {
        { 15.5, 2, 16, 15.5 * 2 / 24 },
        { 0.4, 2, 1, 0.4 * 2 / 24 },
        { 24, 1.5, 24, 1.5 },
        { 16, 2, 16, 16.0 * 2 / 24 },
    };
    for (const Case& c : cases) {
        const LucideImage::Prepared prepared = LucideImage::prepare(Icon::play, c.size, c.weight);
        EXPECT_EQ(prepared.side, c.side) << c.size;
        EXPECT_DOUBLE_EQ(prepared.lineWidth, c.lineWidth) << c.size;
        EXPECT_LE(prepared.path.boundingRect().right(), c.side + 1e-9) << c.size;
        EXPECT_EQ(
            LucideImage::make(Icon::play, c.size, c.weight).availableSizes(), QList<QSize> { QSize(c.side, c.side) });
    }
    EXPECT_NEAR(LucideIcon::pen(16, 2, Qt::black).widthF(), 1.333, 0.001);
    EXPECT_EQ(LucideIcon::pen(16, 2, Qt::black).capStyle(), Qt::RoundCap);
    EXPECT_EQ(LucideIcon::pen(16, 2, Qt::black).joinStyle(), Qt::RoundJoin);
}

// The darkest and lightest opaque-ish pixel of a drawing.
QColor strongestPixel(const QImage& image)
{
    QColor best;
    int bestAlpha = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > bestAlpha) {
                bestAlpha = c.alpha();
                best = c;
            }
        }
    return best;
}

TEST(LucideImage, strokesInThePaletteTextColourOfEachModeAtTheDevicePixelRatio)
{
    VelotrineAppearance::applyMode(AppearanceMode::dark);
    const QIcon icon = LucideImage::make(Icon::square, 16);
    const QPalette palette = QApplication::palette();
    struct Case {
        QIcon::Mode mode;
        QColor expected;
    };
    const Case cases[] = {
        { QIcon::Normal, palette.color(QPalette::Active, QPalette::WindowText) },
        { QIcon::Disabled, palette.color(QPalette::Disabled, QPalette::WindowText) },
        { QIcon::Selected, palette.color(QPalette::Active, QPalette::HighlightedText) },
    };
    for (const Case& c : cases) {
        const QImage image = icon.pixmap(QSize(16, 16), 2.0, c.mode).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        const QColor pixel = strongestPixel(image);
        EXPECT_NEAR(pixel.red(), c.expected.red(), 3) << int(c.mode);
        EXPECT_NEAR(pixel.green(), c.expected.green(), 3) << int(c.mode);
    }
}

TEST(VelotrineCursors, customCursorsAreDrawnOnceAndDiagonalsArePlatformShapes)
{
    EXPECT_EQ(&VelotrineCursors::rotate(), &VelotrineCursors::rotate());
    EXPECT_EQ(&VelotrineCursors::radius(), &VelotrineCursors::radius());
    for (const QCursor* cursor : { &VelotrineCursors::rotate(), &VelotrineCursors::radius() }) {
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        const QSize size = cursor->pixmap().size() / cursor->pixmap().devicePixelRatio();
        EXPECT_EQ(cursor->hotSpot(), QPoint(size.width() / 2, size.height() / 2));
    }
    EXPECT_EQ(VelotrineCursors::diagonalNWSE().shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(VelotrineCursors::diagonalNESW().shape(), Qt::SizeBDiagCursor);
}

} // namespace
} // namespace velotrine
