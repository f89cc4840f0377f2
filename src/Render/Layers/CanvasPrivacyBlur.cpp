#include "Render/Layers/CanvasPrivacyBlur.h"

#include "Core/Models/ColorHex.h"
#include "Core/UI/LucideShape.h"
#include "Platform/Imaging/GaussianBlur.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

double CanvasPrivacyBlur::blurRadius(const ShapeClipStyle& style, double canvasHeight)
{
    const double radius = style.blurRadius * canvasHeight / 1080;
    return std::isfinite(radius) ? std::max(radius, 2.0) : 2.0;
}

void CanvasPrivacyBlur::drawPosed(QPainter& painter, const QImage& backdrop, const ShapeClipStyle& style,
    const LayerTransform& transform, const QSizeF& canvasSize, const FilterContext* context)
{
    const QRectF box = LayerMotion::box(transform, canvasSize);
    QColor tint = ColorHex::nsColor(style.fillHex).value_or(QColor(128, 128, 128));
    const double tintAlpha = std::clamp(std::isfinite(style.fillOpacity) ? style.fillOpacity : 0.0, 0.0, 1.0);

    // The box's part of the backdrop, in its pixels, made integral.
    QImage blurred;
    if (!backdrop.isNull() && canvasSize.width() > 0 && canvasSize.height() > 0) {
        const double sx = backdrop.width() / canvasSize.width();
        const double sy = backdrop.height() / canvasSize.height();
        const QRect region = QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy)
                                 .toAlignedRect()
                                 .intersected(backdrop.rect());
        if (!region.isEmpty())
            blurred = gaussianBlurred(backdrop.copy(region), blurRadius(style, canvasSize.height()), EdgeMode::clamp);
    }

    LayerMotion::drawPosed(painter, canvasSize, transform, context, [&](QPainter& target, const QRectF& rect) {
        QPainterPath outline = style.cgPath(rect);
        outline.setFillRule(Qt::WindingFill);
        target.setRenderHint(QPainter::Antialiasing);
        if (blurred.isNull()) {
            QColor opaque = tint;
            opaque.setAlphaF(1.0f);
            target.fillPath(outline, opaque);
            return;
        }
        target.save();
        target.setClipPath(outline, Qt::IntersectClip);
        target.setRenderHint(QPainter::SmoothPixmapTransform);
        target.drawImage(rect, blurred);
        target.restore();
        QColor veil = tint;
        veil.setAlphaF(float(tintAlpha));
        target.fillPath(outline, veil);
    });
}

void CanvasPrivacyBlur::drawMark(
    QPainter& painter, const LayerTransform& transform, const QSizeF& canvasSize, const FilterContext* context)
{
    LayerMotion::drawPosed(painter, canvasSize, transform, context, [](QPainter& target, const QRectF& rect) {
        const double size = markSize(rect.size());
        QRectF square(0, 0, size, size);
        square.moveCenter(rect.center());
        const QPainterPath icon = LucideShape::path(Lucide::Icon::eyeOff, square);
        QColor white(255, 255, 255);
        white.setAlphaF(float(kMarkOpacity));
        QPen pen(white, kMarkWeight * size / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        target.setRenderHint(QPainter::Antialiasing);
        target.strokePath(icon, pen);
    });
}

double CanvasPrivacyBlur::markSize(const QSizeF& boxSize)
{
    return std::min(kMarkShare * std::min(boxSize.width(), boxSize.height()), kMarkMaximum);
}

} // namespace velotrine
