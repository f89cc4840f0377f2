#include "Render/Masks/LayerMasks.h"

#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/NumberText.h"
#include "Platform/Imaging/ColorFilters.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/MaskedComposite.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/LayerMotion.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kPixelsPerPoint = 2.0;
constexpr std::size_t kCacheEntries = 64;

LruCache<QString, QImage>& maskCache()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<QString, QImage>>(
        ExportFrameRenderer::KeptCacheKind::layerMasks, kCacheEntries);
}

// Truncated towards zero, as the key's whole numbers are.
QString wholeMaskRect(double value)
{
    return std::isfinite(value) ? QString::number(qint64(std::trunc(std::clamp(value, -1e15, 1e15))))
                                : QStringLiteral("nan");
}

QString kindText(const std::optional<SoftMaskShape>& kind)
{
    if (!kind)
        return QStringLiteral("path");
    switch (kind->kind) {
    case SoftMaskShape::Kind::rounded:
        return QStringLiteral("rounded(") + fixedQText(kind->radius, 3) + QLatin1Char(')');
    case SoftMaskShape::Kind::path:
        return QStringLiteral("path");
    case SoftMaskShape::Kind::rectangle:
        return QStringLiteral("rectangle");
    case SoftMaskShape::Kind::circle:
        return QStringLiteral("circle");
    }
    return {};
}

// FNV-1a over the path's element types and coordinates: outlines with equal bounds (a tilted
// ellipse and a tilted rounded rectangle, two pen paths) must not share a mask.
QString pathDigest(const QPainterPath& path)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&hash](std::uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xff;
            hash *= 0x100000001b3ull;
        }
    };
    mix(std::uint64_t(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        mix(std::uint64_t(element.type));
        mix(std::bit_cast<std::uint64_t>(element.x));
        mix(std::bit_cast<std::uint64_t>(element.y));
    }
    return QString::number(hash, 16);
}

QImage emptyMask(const QSizeF& size, double pad)
{
    const int width = std::max(int(std::ceil((size.width() + 2 * pad) * kPixelsPerPoint)), 1);
    const int height = std::max(int(std::ceil((size.height() + 2 * pad) * kPixelsPerPoint)), 1);
    return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> rasterizeSDF(const SoftMaskShape& kind, const QSizeF& size, double feather)
{
    const double pad = FeatherMaskBitmap::pad(feather);
    QImage mask = emptyMask(size, pad);
    if (mask.isNull())
        return std::nullopt;
    const double hw = size.width() / 2;
    const double hh = size.height() / 2;
    const bool ellipse = kind.kind == SoftMaskShape::Kind::circle;
    const double r = kind.kind == SoftMaskShape::Kind::rounded ? std::min({ kind.radius, hw, hh }) : 0.0;
    const double rr = std::max(std::isfinite(r) ? r : 0.0, 0.0);
    const double rx = std::max(0.5, hw);
    const double ry = std::max(0.5, hh);
    parallelRows(mask.height(), 16, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            auto* row = reinterpret_cast<QRgb*>(mask.scanLine(i));
            const double y = i * 0.5 - pad - hh;
            for (int j = 0; j < mask.width(); ++j) {
                const double x = j * 0.5 - pad - hw;
                double d;
                if (ellipse) {
                    d = (std::hypot(x / rx, y / ry) - 1) * std::min(rx, ry);
                } else {
                    const double qx = std::abs(x) - hw + rr;
                    const double qy = std::abs(y) - hh + rr;
                    d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - rr;
                }
                double coverage;
                if (!MaskFeather::isSoft(feather)) {
                    coverage = d <= 0 ? 1 : 0;
                } else {
                    const double e = std::clamp(-d / feather, 0.0, 1.0);
                    coverage = e * e * (3 - 2 * e);
                }
                const int byte = std::clamp(int(std::lround(coverage * 255)), 0, 255);
                row[j] = qRgba(byte, byte, byte, byte);
            }
        }
    });
    return mask;
}

std::optional<QImage> makeBlurredLumaMask(const QPainterPath& path, const QSizeF& size, double feather)
{
    const double pad = FeatherMaskBitmap::pad(feather);
    QImage mask = emptyMask(size, pad);
    if (mask.isNull())
        return std::nullopt;
    mask.fill(qRgb(0, 0, 0));
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kPixelsPerPoint, kPixelsPerPoint);
        painter.translate(pad, pad);
        QPainterPath filled = path;
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, Qt::white);
    }
    gaussianBlur(mask, feather * 2, EdgeMode::clamp);
    ColorMatrix brightnessToAlpha;
    brightnessToAlpha.red = brightnessToAlpha.green = brightnessToAlpha.blue = { 0, 0, 0, 0 };
    brightnessToAlpha.alpha = { 1, 0, 0, 0 };
    brightnessToAlpha.bias = { 1, 1, 1, 0 };
    applyColorMatrix(mask, brightnessToAlpha);
    return mask;
}

} // namespace

QPainterPath SoftMaskShape::shapePath(const QSizeF& size) const
{
    const QRectF rect(QPointF(0, 0), size);
    QPainterPath outline;
    switch (kind) {
    case Kind::rounded:
        outline = roundedRectPath(rect, std::max(radius, 0.0));
        break;
    case Kind::path:
        outline = path;
        break;
    case Kind::rectangle:
        outline.addRect(rect);
        break;
    case Kind::circle:
        outline.addEllipse(rect);
        break;
    }
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

SoftMaskShape LayerMaskClip::frameShape(const LayerTransform& t, const QSizeF& size, double cornerRadius)
{
    switch (t.maskShape) {
    case LayerTransform::MaskShape::rectangle:
        return cornerRadius > 0.5 ? SoftMaskShape::rounded(cornerRadius) : SoftMaskShape::rectangle();
    case LayerTransform::MaskShape::rounded:
        return SoftMaskShape::rounded(std::max(cornerRadius, 0.0));
    case LayerTransform::MaskShape::circle:
        return SoftMaskShape::circle();
    case LayerTransform::MaskShape::path: {
        QPainterPath outline = ShapeClipStyle::path(t.maskPathPoints, QRectF(QPointF(), size), true);
        outline.setFillRule(Qt::WindingFill);
        return SoftMaskShape::outline(outline);
    }
    }
    return SoftMaskShape::rectangle();
}

SoftMaskShape LayerMaskClip::kind(const LayerTransform& t, const QSizeF& size)
{
    // The rectangle's radius is a share of the shorter side; the rounded frame's is the
    // layer frame's own.
    const double m = std::min(size.width(), size.height());
    const double r = std::isfinite(t.cornerRadius) ? t.cornerRadius : 0.0;
    const double radius = t.maskShape == LayerTransform::MaskShape::rectangle
        ? (r > 0.0001 ? r * m : 0.0)
        : LayerFrameStyle::cornerRadius(t, size.width(), size.height());
    return frameShape(t, size, radius);
}

QPainterPath LayerMaskClip::path(const LayerTransform& t, const QSizeF& size, double cornerRadius)
{
    return frameShape(t, size, cornerRadius).shapePath(size);
}

void LayerMaskClip::drawClipped(QPainter& painter, const QPainterPath& path, const QRectF& rect, double feather,
    const std::optional<SoftMaskShape>& kind, const std::function<void(QPainter&)>& draw, MaskedContent content)
{
    if (MaskFeather::isSoft(feather)) {
        const QPainterPath local = path.translated(-rect.topLeft());
        if (const std::optional<QImage> mask = FeatherMaskBitmap::make(local, rect.size(), feather, kind)) {
            const double pad = FeatherMaskBitmap::pad(feather);
            drawMasked(painter, *mask, rect.adjusted(-pad, -pad, pad, pad), draw, content);
            return;
        }
    }
    painter.save();
    QPainterPath hard = path;
    hard.setFillRule(Qt::WindingFill);
    painter.setClipPath(hard, Qt::IntersectClip);
    draw(painter);
    painter.restore();
}

QString FeatherMaskBitmap::cacheKey(
    const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind)
{
    const QRectF bounds = path.boundingRect();
    return wholeMaskRect(size.width()) + QLatin1Char('x') + wholeMaskRect(size.height()) + QLatin1Char('#')
        + wholeMaskRect(feather * 10) + QLatin1Char('#') + kindText(kind) + QLatin1Char('#') + wholeMaskRect(bounds.x())
        + QLatin1Char(':') + wholeMaskRect(bounds.y()) + QLatin1Char(':') + wholeMaskRect(bounds.width())
        + QLatin1Char(':') + wholeMaskRect(bounds.height()) + QLatin1Char('#') + pathDigest(path);
}

std::optional<QImage> FeatherMaskBitmap::make(
    const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind)
{
    if (!MaskFeather::isSoft(feather) || !(size.width() > 1) || !(size.height() > 1) || !std::isfinite(feather)
        || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        return std::nullopt;
    const QString key = cacheKey(path, size, feather, kind);
    if (std::optional<QImage> cached = maskCache().get(key))
        return cached;
    std::optional<QImage> mask;
    if (kind && kind->kind != SoftMaskShape::Kind::path)
        mask = rasterizeSDF(*kind, size, feather);
    if (!mask)
        mask = makeBlurredLumaMask(path, size, feather);
    if (!mask)
        return std::nullopt;
    maskCache().insert(key, *mask, std::size_t(mask->sizeInBytes()));
    return mask;
}

std::pair<std::size_t, std::size_t> FeatherMaskBitmap::cacheStatistics()
{
    return { maskCache().hits(), maskCache().misses() };
}

// Mask views ------------------------------------------------------------------------------

namespace {

const QColor kMaskWhite(255, 255, 255);

double deviceScale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    return std::max(std::hypot(device.m11(), device.m12()), 0.01);
}

} // namespace

void SoftMaskShapeView::paint(QPainter& painter, QPointF origin) const
{
    if (feather > MaskFeather::kHardEdge) {
        FeatherMaskView { path(), size, feather, FeatherMaskBitmap::pad(feather), kind }.paint(painter, origin);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path().translated(origin), kMaskWhite);
    painter.restore();
}

SoftMaskShapeView FrameMaskShape::view() const
{
    return SoftMaskShapeView { LayerMaskClip::frameShape(transform, size, radius), feather, size };
}

void FeatherMaskView::paint(QPainter& painter, QPointF origin) const
{
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (const std::optional<QImage> mask = FeatherMaskBitmap::make(path, size, feather, kind)) {
        painter.drawImage(
            QRectF(origin.x() - pad, origin.y() - pad, size.width() + 2 * pad, size.height() + 2 * pad), *mask);
    } else {
        QPainterPath filled = path.translated(origin);
        filled.setFillRule(Qt::WindingFill);
        painter.fillPath(filled, kMaskWhite);
    }
    painter.restore();
}

void PathFeatherMask::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    LayerMaskClip::drawClipped(painter, path.translated(origin), QRectF(origin, size), radius, std::nullopt, content);
    painter.restore();
}

double LayerFrameClipModifier::feather() const { return MaskFeather::radius(transform.maskFeather, boxW, boxH); }

bool LayerFrameClipModifier::masks() const { return feather() > MaskFeather::kHardEdge || clipsToBounds; }

void LayerFrameClipModifier::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    if (!masks()) {
        content(painter);
        return;
    }
    const SoftMaskShapeView mask = FrameMaskShape { transform, LayerFrameStyle::cornerRadius(transform, boxW, boxH),
        feather(), QSizeF(boxW, boxH) }
                                       .view();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    LayerMaskClip::drawClipped(
        painter, mask.path().translated(origin), QRectF(origin, mask.size), mask.feather, mask.kind, content);
    painter.restore();
}

std::optional<QRectF> ContentCropMarginClipModifier::visibleRect() const
{
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    const double w = contentSize.width();
    const double h = contentSize.height();
    if (!(crop.left + crop.right + crop.top + crop.bottom > 0.001) || !(w > 1) || !(h > 1))
        return std::nullopt;
    return QRectF(crop.left * w, crop.top * h, std::max(1 - crop.left - crop.right, 0.05) * w,
        std::max(1 - crop.top - crop.bottom, 0.05) * h);
}

void ContentCropMarginClipModifier::apply(QPainter& painter, QPointF origin, const PaintContent& content) const
{
    const std::optional<QRectF> visible = visibleRect();
    if (!visible) {
        content(painter);
        return;
    }
    painter.save();
    painter.setClipRect(visible->translated(origin), Qt::IntersectClip);
    content(painter);
    painter.restore();
}

void ShapeDropShadow::paint(QPainter& painter, const QRectF& rect) const
{
    if (!(rect.width() > 0) || !(rect.height() > 0) || color.alpha() == 0)
        return;
    const double sigma = blurSigma();
    const double margin = std::ceil(3 * sigma) + 2;
    const QRectF area = rect.adjusted(-margin, -margin, margin, margin);
    const double scale = deviceScale(painter);
    const QSize pixels(std::clamp(int(std::ceil(area.width() * scale)), 1, 8192),
        std::clamp(int(std::ceil(area.height() * scale)), 1, 8192));
    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull())
        return;
    shadow.fill(Qt::transparent);
    {
        QPainter offscreen(&shadow);
        offscreen.setRenderHint(QPainter::Antialiasing);
        offscreen.scale(pixels.width() / area.width(), pixels.height() / area.height());
        offscreen.translate(-area.topLeft());
        offscreen.setPen(Qt::NoPen);
        offscreen.setBrush(color);
        if (isCircle)
            offscreen.drawEllipse(rect);
        else
            offscreen.drawPath(roundedRectPath(rect, std::max(cornerRadius, 0.0)));
    }
    gaussianBlur(shadow, sigma * pixels.width() / area.width(), EdgeMode::transparent);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area.translated(0, offsetY), shadow);
    painter.restore();
}

// Group clipping --------------------------------------------------------------------------

namespace CompoundLayer {
namespace {

LruCache<QString, QImage>& turnedMaskCache()
{
    return ExportFrameRenderer::FrameCacheScope::caches().kept<LruCache<QString, QImage>>(
        ExportFrameRenderer::KeptCacheKind::turnedMasks, 16);
}

// A box-local mask (covering `padded`) turned by `toDevice` (the pose, then the painter's
// transform) onto the upright device rect `deviceRect`, at the device's pixels, so each
// member's layer takes it as it is instead of resampling it again.
QImage turnedGroupMask(const QImage& mask, const QRectF& padded, const QTransform& toDevice, const QRect& deviceRect)
{
    QImage turned(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    if (turned.isNull())
        return turned;
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(toDevice * QTransform::fromTranslate(-deviceRect.x(), -deviceRect.y()));
    painter.drawImage(padded, mask);
    return turned;
}

// The group frame's box-to-canvas mapping: flips, then the tilt about x and y (perspective
// held to 0.08...1) and the rotation about the box's centre, as the layers' projected outlines
// are posed. None for a flat, unturned, unflipped group: its box is the canvas rect itself.
std::optional<QTransform> groupFrameTransform(const LayerTransform& pose, const QRectF& box)
{
    LayerTransform t = pose;
    t.perspective = std::isnan(pose.perspective) ? 0.08 : std::clamp(pose.perspective, 0.08, 1.0);
    const bool turned = LayerMotion::isTilted(t) || std::abs(t.rotation) > LayerMotion::kAngleThreshold;
    if (!turned && !t.flipHorizontal && !t.flipVertical)
        return std::nullopt;
    const QTransform flips = QTransform::fromScale(t.flipHorizontal ? -1 : 1, t.flipVertical ? -1 : 1);
    return QTransform::fromTranslate(-box.width() / 2, -box.height() / 2) * flips
        * LayerMotion::poseMatrix(t, box.size()).planeTransform()
        * QTransform::fromTranslate(box.center().x(), box.center().y());
}

void drawClippedToPath(QPainter& painter, QPainterPath path, const std::function<void(QPainter&)>& draw)
{
    painter.save();
    path.setFillRule(Qt::WindingFill);
    painter.setClipPath(path, Qt::IntersectClip);
    draw(painter);
    painter.restore();
}

} // namespace

void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const QList<TimelineClip>& clips,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw,
    const std::optional<QUuid>& compoundEditGroupID)
{
    applyGroupClipMask(painter, clip, time, listLookups(clips), canvasSize, draw, compoundEditGroupID);
}

void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const ClipLookups& lookups,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw,
    const std::optional<QUuid>& compoundEditGroupID)
{
    const TimelineClip* group = clippingGroup(clip, lookups);
    if (!group || !group->clipsToBounds
        || (compoundEditGroupID && isInsideOpenCompound(clip, *compoundEditGroupID, lookups))) {
        draw(painter);
        return;
    }
    const double W = canvasSize.width();
    const double H = canvasSize.height();

    if (group->isMaskGroup) {
        if (const TimelineClip* found = maskSource(*group, lookups)) {
            TimelineClip source = *found;
            source.transform = pose(source, time);
            if (const std::optional<QPainterPath> outline = ShapePathBoolean::canvasPath(source, canvasSize)) {
                drawClippedToPath(painter, *outline, draw);
                return;
            }
        }
    }

    const LayerTransform p = pose(*group, time);
    const double bw = std::max(std::max(p.width, 0.04) * W, 24.0);
    const double bh = std::max(std::max(p.height, 0.04) * H, 24.0);
    const QRectF box(p.x * W - bw / 2, p.y * H - bh / 2, bw, bh);
    const double m = std::min(bw, bh);
    const double r = chromeCornerRadius(p, bw, bh) / std::max(m, 1.0);
    double radius = 0;
    if (r > 0.0001)
        radius = r * m > 0.5 ? r * m : 0.04 * m;
    radius = std::clamp(radius, 0.0, m / 2);

    const double feather = MaskFeather::radius(p.maskFeather, bw, bh);
    LayerTransform shaped = p;
    shaped.width = bw / std::max(W, 1.0);
    shaped.height = bh / std::max(H, 1.0);
    shaped.cornerRadius = r;
    shaped.maskShape = LayerTransform::MaskShape::rounded;
    const SoftMaskShape kind = LayerMaskClip::kind(shaped, box.size());
    const std::optional<QTransform> posed = groupFrameTransform(p, box);
    if (!posed) {
        // Feathered through the mask image when one can be made, else the sharp rounded frame.
        // Upright, looking for the part a member drew measured dearer than laying on the rest.
        LayerMaskClip::drawClipped(painter, roundedRectPath(box, radius), box, feather, kind, draw);
        return;
    }
    // The frame is cut in its own coordinates, posed onto the canvas; the members draw in the
    // canvas's. A member covers little of a turned frame's bounds: its masked layer is laid on
    // only where it drew.
    const QRectF local(QPointF(0, 0), box.size());
    const QTransform world = painter.worldTransform();
    const QPaintDevice* device = painter.device();
    if (MaskFeather::isSoft(feather) && !LayerMotion::isTilted(p) && world.type() <= QTransform::TxScale && device) {
        // Turned flat: the feathered mask is turned onto the device's pixels once (kept while
        // the pose and the view hold), and each member masks an upright layer with it.
        const QPainterPath localFrame = roundedRectPath(local, radius);
        if (const std::optional<QImage> mask = FeatherMaskBitmap::make(localFrame, local.size(), feather, kind)) {
            const double pad = FeatherMaskBitmap::pad(feather);
            const QRectF padded = local.adjusted(-pad, -pad, pad, pad);
            const QTransform toDevice = *posed * world;
            const QRect deviceRect
                = toDevice.mapRect(padded).toAlignedRect().intersected(QRect(0, 0, device->width(), device->height()));
            if (deviceRect.isEmpty())
                return;
            QString key = FeatherMaskBitmap::cacheKey(localFrame, local.size(), feather, kind) + u'@';
            for (const double value :
                { toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx(), toDevice.dy() })
                key += QString::number(value, 'f', 4) + u',';
            key += QString::number(deviceRect.x()) + u',' + QString::number(deviceRect.y()) + u','
                + QString::number(deviceRect.width()) + u',' + QString::number(deviceRect.height());
            std::optional<QImage> turned = turnedMaskCache().get(key);
            if (!turned) {
                turned = turnedGroupMask(*mask, padded, toDevice, deviceRect);
                turnedMaskCache().insert(key, *turned, std::size_t(turned->sizeInBytes()));
            }
            drawMaskedAtDevicePixels(painter, *turned, deviceRect, draw, MaskedContent::sparse);
            return;
        }
    }
    painter.save();
    painter.setWorldTransform(*posed * world);
    LayerMaskClip::drawClipped(
        painter, roundedRectPath(local, radius), local, feather, kind,
        [&](QPainter& q) {
            q.save();
            q.setWorldTransform(posed->inverted() * q.worldTransform());
            draw(q);
            q.restore();
        },
        MaskedContent::sparse);
    painter.restore();
}

} // namespace CompoundLayer

} // namespace velotrine
