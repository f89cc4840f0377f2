#include "Platform/Imaging/MaskedComposite.h"

#include <QPaintDevice>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

void applyMask(QImage& layer, const QImage& mask, const QRectF& maskRect)
{
    if (layer.isNull())
        return;
    if (layer.format() != QImage::Format_ARGB32_Premultiplied)
        layer.convertTo(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&layer);
    if (mask.isNull() || !maskRect.isValid()) {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(layer.rect(), Qt::transparent);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(maskRect, mask);
    // Outside the mask's rectangle nothing is kept.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath outside;
    outside.addRect(QRectF(layer.rect()));
    QPainterPath inside;
    inside.addRect(maskRect);
    painter.fillPath(outside.subtracted(inside), Qt::transparent);
}

void drawMasked(QPainter& painter, const QImage& mask, const QRectF& maskRect,
    const std::function<void(QPainter&)>& draw)
{
    QPaintDevice* device = painter.device();
    if (!device || mask.isNull() || !maskRect.isValid())
        return;
    const QTransform transform = painter.worldTransform();
    const QRect bounds = transform.mapRect(maskRect).toAlignedRect().intersected(QRect(0, 0, device->width(),
        device->height()));
    if (bounds.isEmpty())
        return;
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(transform * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        offscreen.setClipRect(maskRect);
        draw(offscreen);
        offscreen.setClipping(false);
        offscreen.setRenderHint(QPainter::SmoothPixmapTransform);
        offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        offscreen.drawImage(maskRect, mask);
    }
    painter.save();
    painter.resetTransform();
    painter.drawImage(bounds.topLeft(), layer);
    painter.restore();
}

} // namespace velotrine
