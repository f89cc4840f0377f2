#include "Features/Editor/Preview/StageSurround.h"

#include "Render/Frame/FrameImageDifference.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A busy, partly translucent picture under the surround, so any difference in blending shows.
QImage busyBackdrop(QSize pixels, double ratio)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            row[x] = qPremultiply(qRgba((x * 13) % 256, (y * 29) % 256, (x + y) % 256, 128 + (x * 7 + y * 3) % 128));
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// The banded fill leaves the pixels of one fill of the whole area: at whole and fractional
// ratios, for areas whose device edges fall between pixels, one band or many, under a moved
// painter, and for an opaque colour.
TEST(StageSurround, rowBandsFillThePixelsOfOneFill)
{
    const struct {
        const char* name;
        double ratio;
        QRect area;
        QPoint moved;
        QColor colour;
    } cases[] = {
        { "ratio 1", 1, QRect(0, 0, 300, 200), {}, QColor(37, 37, 39, 217) },
        { "ratio 2", 2, QRect(0, 0, 300, 200), {}, QColor(37, 37, 39, 217) },
        { "ratio 1.25, edges between pixels", 1.25, QRect(3, 5, 241, 171), {}, QColor(200, 10, 90, 90) },
        { "ratio 1.5, moved painter", 1.5, QRect(0, 0, 199, 131), QPoint(7, 11), QColor(0, 0, 0, 140) },
        { "fewer rows than a band", 2, QRect(0, 0, 300, 20), {}, QColor(37, 37, 39, 217) },
        { "opaque", 2, QRect(0, 0, 300, 200), {}, QColor(Qt::black) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage backdrop = busyBackdrop(QSize(420, 460), c.ratio);
        QImage whole = backdrop.copy();
        {
            QPainter painter(&whole);
            painter.translate(c.moved);
            painter.fillRect(c.area, c.colour);
        }
        QImage banded = backdrop.copy();
        {
            QPainter painter(&banded);
            painter.translate(c.moved);
            fillInRowBands(painter, c.area, c.colour);
            EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(c.moved.x(), c.moved.y()));
        }
        ASSERT_NE(largestChannelDifference(whole, backdrop), 0);
        EXPECT_EQ(largestChannelDifference(banded, whole), 0);
    }
}

} // namespace
} // namespace velotrine::test
