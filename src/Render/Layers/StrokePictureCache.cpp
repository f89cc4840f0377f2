#include "Render/Layers/StrokePictureCache.h"

#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/KeptPictures.h"
#include "Render/Layers/PictureKey.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// A picture larger than this is stroked every time.
constexpr qint64 kMaximumPicturePixels = qint64(4) << 20;

KeptPictures& strokePictures()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<KeptPictures>(
        ExportFrameRenderer::KeptCacheKind::strokes, 512);
}

// Everything the stroke's pixels follow from, bit for bit.
QByteArray strokeKey(const QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    QByteArray key;
    PictureKey::appendPainter(key, painter);
    PictureKey::append(key, pen.widthF());
    PictureKey::append(key, pen.miterLimit());
    PictureKey::append(key, pen.color().rgba64());
    PictureKey::append(key, int(pen.capStyle()));
    PictureKey::append(key, int(pen.joinStyle()));
    PictureKey::appendPath(key, path);
    return key;
}

// The smallest scale the transform gives a pen in any direction, or below: the raster engine
// strokes a pen no wider than a device pixel with its cosmetic stroker.
double smallestScale(const QTransform& t)
{
    return std::min({ std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()), std::hypot(t.m11(), t.m21()),
        std::hypot(t.m12(), t.m22()) });
}

const QImage* argbImage(const QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const QImage* image = static_cast<const QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1)
        return nullptr;
    return image;
}

// Source-over of a picture of coverage times colour onto the frame gives the pixels of a fill
// with that coverage (the same rounding), as long as no clip scales the coverage again.
bool picturesExact(const QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    const QTransform device = painter.deviceTransform();
    return argbImage(painter) && !painter.hasClipping()
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && device.isAffine()
        && pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.brush().style() == Qt::SolidPattern
        && pen.widthF() * smallestScale(device) > 1.001 && path.elementCount() > 2;
}

// The stroke drawn alone at the device's pixels over `area`; null when it cannot be made.
QImage strokePicture(const QPainter& painter, const QPainterPath& path, const QPen& pen, const QRect& area)
{
    QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return {};
    picture.fill(Qt::transparent);
    QPainter stroke(&picture);
    stroke.setRenderHints(~QPainter::RenderHints(), false);
    stroke.setRenderHints(painter.renderHints());
    stroke.setOpacity(painter.opacity());
    stroke.setTransform(painter.deviceTransform() * QTransform::fromTranslate(-area.x(), -area.y()));
    stroke.strokePath(path, pen);
    return picture;
}

// The device pixels the stroke may touch, within the image drawn into.
QRect strokeArea(const QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    const QRectF outline = QPainterPathStroker(pen).createStroke(path).controlPointRect();
    return painter.deviceTransform()
        .mapRect(outline)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1)
        .intersected(argbImage(painter)->rect());
}

} // namespace

void StrokePictureCache::strokePath(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    if (!picturesExact(painter, path, pen)) {
        painter.strokePath(path, pen);
        return;
    }
    const QByteArray key = strokeKey(painter, path, pen);
    std::optional<QImage> kept = strokePictures().find(key);
    if (!kept && !strokePictures().seenBefore(key)) {
        painter.strokePath(path, pen);
        return;
    }
    if (!kept) {
        const QRect area = strokeArea(painter, path, pen);
        QImage made = area.isEmpty() || qint64(area.width()) * area.height() > kMaximumPicturePixels
            ? QImage()
            : strokePicture(painter, path, pen, area);
        if (made.isNull()) {
            painter.strokePath(path, pen);
            return;
        }
        made.setOffset(area.topLeft());
        strokePictures().keep(key, made);
        kept = std::move(made);
    }
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    painter.drawImage(kept->offset(), *kept);
    painter.restore();
}

void StrokePictureCache::clear() { strokePictures().clear(); }

std::uint64_t StrokePictureCache::picturesReused() { return strokePictures().reused(); }

} // namespace velotrine
