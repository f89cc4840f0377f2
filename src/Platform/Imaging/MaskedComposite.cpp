#include "Platform/Imaging/MaskedComposite.h"

#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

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

// How a layer is finished and laid on: whole, or for sparse content only over the pixels its
// drawing touched. `finish` is cut to those pixels only when `cutsFinish`: Qt scales an image
// through a clip by another road that rounds differently, so a smoothly scaled mask goes over
// the whole layer.
struct LayerPart {
    MaskedContent content = MaskedContent::dense;
    bool cutsFinish = false;
};

// The layer's pixels that are laid on (the painter's clip is left for `finish`).
QRect finishedPart(QPainter& offscreen, const QImage& layer, LayerPart part)
{
    if (part.content == MaskedContent::dense)
        return layer.rect();
    const QRect touched = touchedPixels(layer);
    if (!touched.isEmpty() && part.cutsFinish) {
        const QTransform transform = offscreen.worldTransform();
        offscreen.resetTransform();
        offscreen.setClipRect(touched);
        offscreen.setWorldTransform(transform);
    }
    return touched;
}

// `start`: a layer of the same painter and bounds, as it stood before `draw` (else clear).
QImage makeLayer(const QPainter& painter, const QRect& bounds, const QRectF& rect,
    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& finish, LayerPart part = {},
    const QImage* start = nullptr)
{
    QImage layer = start ? start->copy() : QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return {};
    if (!start)
        layer.fill(Qt::transparent);
    QRect kept = layer.rect();
    {
        QPainter offscreen(&layer);
        offscreen.setRenderHints(painter.renderHints());
        offscreen.setTransform(painter.worldTransform() * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        offscreen.setClipRect(rect);
        draw(offscreen);
        offscreen.setClipping(false);
        kept = finishedPart(offscreen, layer, part);
        if (finish && !kept.isEmpty())
            finish(offscreen);
    }
    if (kept.isEmpty())
        return {};
    if (kept != layer.rect()) {
        // Only the touched part is laid on: a copy of it, placed where it lies.
        layer = layer.copy(kept);
        layer.setOffset(bounds.topLeft() + kept.topLeft());
        return layer;
    }
    layer.setOffset(bounds.topLeft());
    return layer;
}

void compositeLayer(QPainter& painter, const QRect& bounds, const QRectF& rect,
    const std::function<void(QPainter&)>& draw, const std::function<void(QPainter&)>& finish, LayerPart part = {})
{
    // A clear pixel leaves the backdrop as it is only under source-over.
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        part.content = MaskedContent::dense;
    drawLayerPicture(painter, makeLayer(painter, bounds, rect, draw, finish, part));
}

// Scales a layer by the mask's alpha, the mask stretched smoothly over maskRect.
std::function<void(QPainter&)> maskedBy(const QImage& mask, const QRectF& maskRect)
{
    return [&mask, maskRect](QPainter& offscreen) {
        offscreen.setRenderHint(QPainter::SmoothPixmapTransform);
        offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        offscreen.drawImage(maskRect, mask);
    };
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

QImage drawnLayerOver(
    const QPainter& painter, const QRectF& rect, const QImage& base, const std::function<void(QPainter&)>& draw)
{
    const QRect bounds = deviceBounds(painter, rect);
    if (bounds.isEmpty())
        return {};
    if (base.size() != bounds.size() || base.offset() != bounds.topLeft()
        || base.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    return makeLayer(painter, bounds, rect, draw, nullptr, {}, &base);
}

QImage maskedLayer(
    const QPainter& painter, const QImage& mask, const QRectF& maskRect, const std::function<void(QPainter&)>& draw)
{
    if (mask.isNull())
        return {};
    const QRect bounds = deviceBounds(painter, maskRect);
    if (bounds.isEmpty())
        return {};
    return makeLayer(painter, bounds, maskRect, draw, maskedBy(mask, maskRect));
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

void drawMasked(QPainter& painter, const QImage& mask, const QRectF& maskRect,
    const std::function<void(QPainter&)>& draw, MaskedContent content)
{
    if (mask.isNull())
        return;
    if (const QRect bounds = deviceBounds(painter, maskRect); !bounds.isEmpty())
        compositeLayer(painter, bounds, maskRect, draw, maskedBy(mask, maskRect), { content, false });
}

void drawMaskedAtDevicePixels(QPainter& painter, const QImage& mask, const QRect& deviceRect,
    const std::function<void(QPainter&)>& draw, MaskedContent content)
{
    const QPaintDevice* device = painter.device();
    if (mask.isNull() || !device || mask.size() != deviceRect.size())
        return;
    bool invertible = false;
    const QTransform toUser = painter.worldTransform().inverted(&invertible);
    const QRect bounds = deviceRect.intersected(QRect(0, 0, device->width(), device->height()));
    if (!invertible || bounds.isEmpty())
        return;
    compositeLayer(painter, bounds, toUser.mapRect(QRectF(deviceRect)), draw,
        [&](QPainter& offscreen) {
            offscreen.resetTransform();
            offscreen.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            offscreen.drawImage(deviceRect.topLeft() - bounds.topLeft(), mask);
        },
        { content, true });
}

QRect touchedPixels(const QImage& image)
{
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        const auto* end = row + image.width();
        // Most rows of a sparse layer are clear: one pass over the row that the compiler can
        // widen, before looking for its ends.
        std::uint32_t any = 0;
        for (const auto* pixel = row; pixel != end; ++pixel)
            any |= *pixel;
        if (any == 0)
            continue;
        const auto* first = std::find_if(row, end, [](std::uint32_t pixel) { return pixel != 0; });
        const auto last = std::find_if(std::make_reverse_iterator(end), std::make_reverse_iterator(first),
            [](std::uint32_t pixel) { return pixel != 0; });
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, int(first - row));
        right = std::max(right, int(last.base() - row) - 1);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace velotrine
