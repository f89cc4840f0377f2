#include "Render/Layers/FeatheredPictureCache.h"

#include "Platform/Imaging/MaskedComposite.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/KeptPictures.h"
#include "Render/Layers/PictureKey.h"
#include "Render/Masks/LayerMasks.h"

#include <QImage>
#include <QPaintDevice>

#include <optional>

namespace velotrine {

namespace {

// A picture larger than this is masked every time.
constexpr qint64 kMaximumFeatheredPixels = qint64(4) << 20;

KeptPictures& featheredPictures()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<KeptPictures>(
        ExportFrameRenderer::KeptCacheKind::featheredPictures, 96);
}

} // namespace

void FeatheredPictureCache::draw(QPainter& painter, const QPainterPath& outline, double feather,
    const std::optional<SoftMaskShape>& kind, const QByteArray& drawingKey, const std::function<void(QPainter&)>& draw)
{
    QPainterPath mask = outline;
    mask.setFillRule(Qt::WindingFill);
    const QRectF rect = kind ? QRectF(QPointF(0, 0), mask.boundingRect().bottomRight()) : mask.boundingRect();
    const QPaintDevice* device = painter.device();
    if (!MaskFeather::isSoft(feather) || !device) {
        LayerMaskClip::drawClipped(painter, mask, rect, feather, kind, draw);
        return;
    }
    QByteArray key = drawingKey;
    PictureKey::appendPainter(key, painter);
    // The layer is drawn through the world transform and cut to the device.
    const QTransform world = painter.worldTransform();
    for (const double value : { world.m11(), world.m12(), world.m21(), world.m22(), world.dx(), world.dy() })
        PictureKey::append(key, value);
    PictureKey::append(key, device->width());
    PictureKey::append(key, device->height());
    PictureKey::append(key, feather);
    PictureKey::appendPath(key, mask);
    PictureKey::append(key, kind ? int(kind->kind) : -1);
    if (kind) {
        PictureKey::append(key, kind->radius);
        PictureKey::appendPath(key, kind->path);
    }
    if (std::optional<QImage> kept = featheredPictures().find(key)) {
        drawLayerPicture(painter, *kept);
        return;
    }
    const std::optional<QImage> alpha = featheredPictures().seenBefore(key)
        ? FeatherMaskBitmap::make(mask.translated(-rect.topLeft()), rect.size(), feather, kind)
        : std::nullopt;
    if (!alpha) {
        LayerMaskClip::drawClipped(painter, mask, rect, feather, kind, draw);
        return;
    }
    const double pad = FeatherMaskBitmap::pad(feather);
    const QImage layer = maskedLayer(painter, *alpha, rect.adjusted(-pad, -pad, pad, pad), draw);
    if (!layer.isNull() && qint64(layer.width()) * layer.height() <= kMaximumFeatheredPixels)
        featheredPictures().keep(key, layer);
    drawLayerPicture(painter, layer);
}

void FeatheredPictureCache::drawOutline(QPainter& painter, const QPainterPath& outline, double feather,
    const std::optional<SoftMaskShape>& kind, std::initializer_list<int> switches, const QColor& fill,
    const QColor& pen, double width, const std::function<void(QPainter&)>& draw)
{
    if (!MaskFeather::isSoft(feather)) {
        draw(painter);
        return;
    }
    QByteArray drawingKey;
    for (const int value : switches)
        PictureKey::append(drawingKey, value);
    PictureKey::append(drawingKey, fill.rgba64());
    PictureKey::append(drawingKey, pen.rgba64());
    PictureKey::append(drawingKey, width);
    FeatheredPictureCache::draw(painter, outline, feather, kind, drawingKey, draw);
}

void FeatheredPictureCache::clear() { featheredPictures().clear(); }

std::uint64_t FeatheredPictureCache::picturesReused() { return featheredPictures().reused(); }

} // namespace velotrine
