#include "Render/Frame/PaintedBounds.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

constexpr QSize kCanvas(200, 150);

// The pixels a drawing touches on a transparent image: their bounding box.
QRect touched(const std::function<void(QPainter&)>& draw)
{
    QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        draw(painter);
    }
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect bounded(const std::function<void(QPainter&)>& draw)
{
    ExportFrameRenderer::PaintedBounds bounds(kCanvas);
    {
        QPainter painter(&bounds);
        draw(painter);
    }
    return bounds.bounds();
}

// What a drawing paints lies inside the bounds its drawing on PaintedBounds gives, one pixel of
// antialiasing aside: shapes with wide and cosmetic pens under a scale and a turn, images
// smoothly scaled, text, and drawings a clip cuts; and nothing painted gives no bounds.
TEST(PaintedBounds, holdWhatTheSameDrawingPaintsOnAnImage)
{
    QImage glyph(9, 13, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(QColor(20, 30, 200));
    struct Case {
        const char* name;
        std::function<void(QPainter&)> draw;
    };
    const Case cases[] = {
        { "an antialiased ellipse with a wide pen, scaled",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(1.7, 1.3);
                p.setPen(QPen(Qt::red, 5.5));
                p.setBrush(Qt::green);
                p.drawEllipse(QRectF(20.3, 30.6, 40.2, 25.1));
            } },
        { "a turned path with a cosmetic pen",
            [](QPainter& p) {
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(100, 70);
                p.rotate(33);
                QPainterPath path;
                path.moveTo(-30, -10);
                path.cubicTo(10, -50, 40, 20, 25, 35);
                QPen pen(Qt::blue, 0);
                pen.setCosmetic(true);
                p.setPen(pen);
                p.drawPath(path);
            } },
        { "an image smoothly scaled and translated",
            [&](QPainter& p) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.translate(12.4, 7.7);
                p.scale(2.3, 2.3);
                p.drawImage(QRectF(3.2, 4.1, 9, 13), glyph);
            } },
        { "text",
            [](QPainter& p) {
                p.setPen(Qt::black);
                p.drawText(QPointF(30, 90), QStringLiteral("Pointer"));
            } },
        { "a fill cut by a clip",
            [](QPainter& p) {
                p.setClipRect(QRect(0, 0, 60, 200));
                p.fillRect(QRectF(40.5, 20.5, 80, 30), Qt::magenta);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect painted = touched(c.draw);
        ASSERT_FALSE(painted.isEmpty()) << "the case paints nothing";
        const QRect bounds = bounded(c.draw);
        EXPECT_TRUE(bounds.adjusted(-1, -1, 1, 1).contains(painted))
            << "painted " << painted.x() << ',' << painted.y() << ' ' << painted.width() << 'x' << painted.height();
        EXPECT_LT(bounds.width() * bounds.height(), kCanvas.width() * kCanvas.height());
    }
    EXPECT_TRUE(bounded([](QPainter&) {}).isEmpty());
}

} // namespace
} // namespace velotrine
