#include "Features/Editor/Framing/CropCornerLoupe.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrinePalette.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace velotrine::CropCornerLoupe {

namespace {

constexpr double kLoupeShadowMargin = 20;

// The soft shadow under the loupe, drawn once per diameter: rings of falling opacity a few
// points down stand in for the blur.
const QImage& loupeShadow(double diameter)
{
    static QImage cached;
    static double cachedDiameter = -1;
    if (cachedDiameter == diameter)
        return cached;
    const int side = int(std::ceil(diameter + 2 * kLoupeShadowMargin));
    cached = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    cached.fill(Qt::transparent);
    QPainter painter(&cached);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF square(kLoupeShadowMargin, kLoupeShadowMargin, diameter, diameter);
    for (int ring = 0; ring < 6; ++ring) {
        const double grow = 14 - ring * 2.4;
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.45 * (ring + 1) / 6.0 / 3.0)));
        painter.drawEllipse(square.translated(0, 6).adjusted(-grow, -grow, grow, grow));
    }
    painter.setBrush(QColor(0, 0, 0, int(255 * 0.35)));
    painter.drawEllipse(square.translated(0, 4));
    cachedDiameter = diameter;
    return cached;
}

} // namespace

QRectF sourceRect(QSizeF imageSize, QPointF focusNorm, double zoom, double diameter)
{
    const double iw = std::max(imageSize.width(), 1.0);
    const double ih = std::max(imageSize.height(), 1.0);
    const double fx = std::clamp(focusNorm.x(), 0.0, 1.0);
    const double fy = std::clamp(focusNorm.y(), 0.0, 1.0);
    // Points per still pixel: the shorter side becomes zoom × diameter points.
    const double scale = zoom * diameter / std::min(iw, ih);
    const double side = diameter / scale;
    return { iw * fx - side / 2, ih * fy - side / 2, side, side };
}

void paint(QPainter& painter, const QImage& image, QPointF focusNorm, QPointF centre, double zoom, double diameter)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const double d = diameter;
    const QRectF square(centre.x() - d / 2, centre.y() - d / 2, d, d);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QImage& shadow = loupeShadow(d);
    painter.drawImage(QPointF(square.left() - kLoupeShadowMargin, square.top() - kLoupeShadowMargin), shadow);

    QPainterPath circle;
    circle.addEllipse(square);
    painter.setClipPath(circle);
    painter.fillRect(square, Qt::black);
    if (!image.isNull()) {
        const QRectF wanted = sourceRect(image.size(), focusNorm, zoom, d);
        const QRectF source = wanted.intersected(QRectF(QPointF(0, 0), QSizeF(image.size())));
        if (!source.isEmpty()) {
            const double perPixel = d / wanted.width();
            const QRectF target(square.left() + (source.left() - wanted.left()) * perPixel,
                square.top() + (source.top() - wanted.top()) * perPixel, source.width() * perPixel,
                source.height() * perPixel);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image, source);
        }
    }
    QPen cross(QColor(255, 255, 255, int(255 * 0.85)), 1);
    painter.setPen(cross);
    painter.drawLine(QPointF(centre.x(), square.top() + 10), QPointF(centre.x(), square.bottom() - 10));
    painter.drawLine(QPointF(square.left() + 10, centre.y()), QPointF(square.right() - 10, centre.y()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.brandAccent);
    painter.drawEllipse(centre, 2.5, 2.5);
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, int(255 * 0.92)), 2.5));
    painter.drawEllipse(square.adjusted(1.25, 1.25, -1.25, -1.25));
    painter.setPen(QPen(withOpacity(palette.brandAccent, 0.9), 1.5));
    painter.drawEllipse(square.adjusted(2.75, 2.75, -2.75, -2.75));
    painter.restore();
}

} // namespace velotrine::CropCornerLoupe
