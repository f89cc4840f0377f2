#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace velotrine::test {

// A frame with something under the drawing: colours of every alpha blend with it.
inline QImage pictureCacheBackdrop(int width = 200)
{
    QImage frame(width, 150, QImage::Format_ARGB32_Premultiplied);
    frame.fill(QColor(30, 60, 90, 200));
    QPainter painter(&frame);
    painter.fillRect(QRectF(20, 30, 120, 60), QColor(200, 20, 60, 170));
    painter.fillRect(QRectF(90, 10, 40, 130), QColor(250, 250, 250));
    return frame;
}

// A closed five-pointed star of straight segments.
inline QPainterPath pictureCacheStar(QPointF centre, double radius)
{
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const double angle = k * M_PI / 5;
        const double r = k % 2 ? radius * 0.4 : radius;
        const QPointF point = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
        k == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    return star;
}

// An open pen path of two curves, at fractional points.
inline QPainterPath pictureCachePenPath()
{
    QPainterPath pen;
    pen.moveTo(30.3, 100.7);
    pen.cubicTo(60, 20, 90, 140, 120.5, 60.2);
    pen.cubicTo(140, 30, 170, 90, 185.1, 40.9);
    return pen;
}

// A turn about the middle of the 200 x 150 frame.
inline QTransform pictureCacheTurn(double degrees)
{
    QTransform t;
    t.translate(100, 75);
    t.rotate(degrees);
    t.translate(-100, -75);
    return t;
}

} // namespace velotrine::test
