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

namespace {

// The device rectangle a user rectangle covers, within the device.
QRect deviceBounds(const QPainter& painter, const QRectF& rect)
{
    const QPaintDevice* device = painter.device();
    if (!device || !rect.isValid())
        return {};
    return painter.worldTransform().mapRect(rect).toAlignedRect().intersected(
        QRect(0, 0, device->width(), device->height()));
}

QImage makeLayer(const QPainter& painter, const QRect& bounds, const QRectF& rect,
    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& finish)
{
    QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return {};
    layer.fill(Qt::transparent);
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(painter.worldTransform() * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        offscreen.setClipRect(rect);
        draw(offscreen);
        offscreen.setClipping(false);
        if (finish)
            finish(offscreen);
    }
    layer.setOffset(bounds.topLeft());
    return layer;
}

void compositeLayer(QPainter& painter, const QRect& bounds, const QRectF& rect,
    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& finish)
{
    drawLayerPicture(painter, makeLayer(painter, bounds, rect, draw, finish));
}

} // namespace

void drawLayer(QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& draw)
{
    const QRect bounds = deviceBounds(painter, rect);
    if (!bounds.isEmpty())
        compositeLayer(painter, bounds, rect, draw, nullptr);
}

QImage drawnLayer(const QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& draw)
{
    const QRect bounds = deviceBounds(painter, rect);
    return bounds.isEmpty() ? QImage() : makeLayer(painter, bounds, rect, draw, nullptr);
}

QImage maskedLayer(
    const QPainter& painter, const QImage& mask, const QRectF& maskRect, const std::function<void(QPainter&)>& draw)
{
    if (mask.isNull())
        return {};
    const QRect bounds = deviceBounds(painter, maskRect);
    if (bounds.isEmpty())
        return {};
    return makeLayer(painter, bounds, maskRect, draw, [&](QPainter& offscreen) {
        offscreen.setRenderHint(QPainter::SmoothPixmapTransform);
        offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        offscreen.drawImage(maskRect, mask);
    });
}

void drawLayerPicture(QPainter& painter, const QImage& layer)
{
    if (layer.isNull())
        return;
    painter.save();
    painter.resetTransform();
    painter.drawImage(layer.offset(), layer);
    painter.restore();
}

void drawMasked(
    QPainter& painter, const QImage& mask, const QRectF& maskRect, const std::function<void(QPainter&)>& draw)
{
    drawLayerPicture(painter, maskedLayer(painter, mask, maskRect, draw));
}

void drawMaskedAtDevicePixels(
    QPainter& painter, const QImage& mask, const QRect& deviceRect, const std::function<void(QPainter&)>& draw)
{
    const QPaintDevice* device = painter.device();
    if (mask.isNull() || !device || mask.size() != deviceRect.size())
        return;
    bool invertible = false;
    const QTransform toUser = painter.worldTransform().inverted(&invertible);
    const QRect bounds = deviceRect.intersected(QRect(0, 0, device->width(), device->height()));
    if (!invertible || bounds.isEmpty())
        return;
    compositeLayer(painter, bounds, toUser.mapRect(QRectF(deviceRect)), draw, [&](QPainter& offscreen) {
        offscreen.resetTransform();
        offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        offscreen.drawImage(deviceRect.topLeft() - bounds.topLeft(), mask);
    });
}

} // namespace velotrine
