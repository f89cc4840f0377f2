#include "Features/Export/ExportPlateMask.h"

#include "Core/Utilities/Fnv1a.h"
#include "Core/Utilities/LruCache.h"
#include "Features/Editor/LayerMotion.h"
#include "Features/Export/ExportFrameCaches.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

LruCache<std::uint64_t, QImage>& shadowCache()
{
    static LruCache<std::uint64_t, QImage> cache(32, 192 * kMegabyte);
    return cache;
}

std::uint64_t shadowKey(const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    std::uint64_t hash = kFnv1aOffsetBasis;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        hash = fnv1aMixWord(hash, std::uint64_t(element.type));
        hash = fnv1aMixDouble(hash, element.x);
        hash = fnv1aMixDouble(hash, element.y);
    }
    hash = fnv1aMixWord(hash, color.rgba64());
    hash = fnv1aMixWord(hash, fill.rgba64());
    hash = fnv1aMixDouble(hash, offset.x());
    hash = fnv1aMixDouble(hash, offset.y());
    return fnv1aMixDouble(hash, blur);
}

// The regions between the rectangle's corners and its rounded outline (radii rx, ry).
std::array<QPainterPath, 4> cornerPaths(const QRectF& r, double rx, double ry)
{
    const auto corner = [&](QPointF tip, QPointF start, QRectF arcRect, double startAngle) {
        QPainterPath path;
        path.moveTo(tip);
        path.lineTo(start);
        path.arcTo(arcRect, startAngle, 90);
        path.closeSubpath();
        return path;
    };
    const double w = 2 * rx;
    const double h = 2 * ry;
    return {
        corner(r.topLeft(), QPointF(r.left() + rx, r.top()), QRectF(r.left(), r.top(), w, h), 90),
        corner(r.topRight(), QPointF(r.right(), r.top() + ry), QRectF(r.right() - w, r.top(), w, h), 0),
        corner(r.bottomRight(), QPointF(r.right() - rx, r.bottom()), QRectF(r.right() - w, r.bottom() - h, w, h), 270),
        corner(r.bottomLeft(), QPointF(r.left(), r.bottom() - ry), QRectF(r.left(), r.bottom() - h, w, h), 180),
    };
}

std::array<QRectF, 4> cornerSquares(const QRectF& r, double rx, double ry)
{
    return { QRectF(r.left(), r.top(), rx, ry), QRectF(r.right() - rx, r.top(), rx, ry),
        QRectF(r.right() - rx, r.bottom() - ry, rx, ry), QRectF(r.left(), r.bottom() - ry, rx, ry) };
}

QImage* imageDevice(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

bool drawRoundedUpright(
    QPainter& painter, const QRectF& plate, double radius, const std::function<void(QPainter&)>& draw)
{
    QImage* image = imageDevice(painter);
    const QTransform m = painter.transform();
    if (!image || m.type() > QTransform::TxScale || image->format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRectF device = m.mapRect(plate);
    const double limited = std::clamp(radius, 0.0, std::min(plate.width(), plate.height()) / 2);
    const double rx = limited * std::abs(m.m11());
    const double ry = limited * std::abs(m.m22());

    std::array<QRect, 4> squares;
    std::array<QImage, 4> under;
    const std::array<QRectF, 4> exact = cornerSquares(device, rx, ry);
    for (int i = 0; i < 4; ++i) {
        squares[i] = exact[i].toAlignedRect().intersected(image->rect());
        if (!squares[i].isEmpty())
            under[i] = image->copy(squares[i]);
    }

    painter.save();
    painter.setClipRect(plate, Qt::IntersectClip);
    draw(painter);
    painter.restore();

    if (rx <= 0.01 || ry <= 0.01)
        return true;
    const std::array<QPainterPath, 4> corners = cornerPaths(device, rx, ry);
    // The painter itself puts the corners back: an image takes one painter at a time.
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        if (squares[i].isEmpty())
            continue;
        QBrush brush(under[i]);
        brush.setTransform(QTransform::fromTranslate(squares[i].x(), squares[i].y()));
        painter.setClipRect(squares[i]);
        painter.setBrush(brush);
        painter.drawPath(corners[i]);
    }
    painter.restore();
    return true;
}

} // namespace

LayerTransform mergedPlateCrop(const LayerTransform& pose, const CanvasPresentationLayout::Result& layout)
{
    LayerTransform merged = pose;
    const LayerTransform::Crop crop = pose.sanitizedCrop();
    merged.cropLeft = std::max(layout.cropLeft, crop.left);
    merged.cropRight = std::max(1 - layout.visibleW - layout.cropLeft, crop.right);
    merged.cropTop = std::max(layout.cropTop, crop.top);
    merged.cropBottom = std::max(1 - layout.visibleH - layout.cropTop, crop.bottom);
    return merged;
}

void drawThroughMask(QPainter& painter, const QPainterPath& path, const QRectF& plate, double feather,
    const SoftMaskShape& kind, const std::function<void(QPainter&)>& draw)
{
    if (feather > 0.35) {
        LayerMaskClip::drawClipped(painter, path, plate, feather, kind, draw);
        return;
    }
    if (kind.kind == SoftMaskShape::Kind::rectangle) {
        painter.save();
        painter.setClipRect(plate, Qt::IntersectClip);
        draw(painter);
        painter.restore();
        return;
    }
    if (kind.kind == SoftMaskShape::Kind::rounded && drawRoundedUpright(painter, plate, kind.radius, draw))
        return;
    LayerMaskClip::drawClipped(painter, path, plate, 0, kind, draw);
}

void drawPlateShadow(
    QPainter& painter, const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill)
{
    if (color.alphaF() <= 0.01 || !std::isfinite(blur)
        || (blur <= 0.25 && std::abs(offset.x()) <= 0.25 && std::abs(offset.y()) <= 0.25))
        return;
    // The same area LayerMotion::fillDropShadow renders into.
    const double grow = std::ceil(std::abs(offset.x()) + 3 * blur + std::abs(offset.y()) + 4);
    const QRect area = path.boundingRect().adjusted(-grow, -grow, grow, grow).toAlignedRect();
    const std::uint64_t key = shadowKey(path, color, offset, blur, fill);
    std::optional<QImage> shadow = shadowCache().get(key);
    if (!shadow) {
        QImage picture(std::max(area.width(), 2), std::max(area.height(), 2), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        picture.fill(Qt::transparent);
        {
            QPainter shadowPainter(&picture);
            shadowPainter.translate(-area.topLeft());
            LayerMotion::fillDropShadow(path, shadowPainter, color, offset, blur, fill);
        }
        shadow = picture;
        shadowCache().insert(key, picture, imageCost(picture));
    }
    painter.drawImage(QPointF(area.topLeft()), *shadow);
}

void cutFrameCorners(QPainter& painter, const QSizeF& size, double radius)
{
    if (radius <= 0)
        return;
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    for (const QPainterPath& corner : cornerPaths(QRectF(QPointF(0, 0), size), radius, radius))
        painter.fillPath(corner, QColor(0, 0, 0));
    painter.restore();
}

void drawTiltedPlate(QPainter& painter, const QSizeF& canvasSize, const QRectF& plate, const LayerTransform& pose,
    const QImage& picture, const QRectF& drawRect, const CanvasPresentationLayout::Result&, const CanvasSettings&,
    const ZoomLayout::Frame& zoom, bool clipToFrame, const ExportRenderSnapshot&)
{
    if (picture.isNull())
        return;
    FilterContext context;
    LayerMotion::drawPosed(painter, canvasSize, pose, &context, [&](QPainter& p, const QRectF& box) {
        const double sx = box.width() / std::max(plate.width(), 1.0);
        const double sy = box.height() / std::max(plate.height(), 1.0);
        p.save();
        if (clipToFrame)
            p.setClipRect(box, Qt::IntersectClip);
        const double z = std::max(zoom.scale, 1.0);
        p.scale(sx, sy);
        p.scale(z, z);
        p.translate(-plate.width() * zoom.windowMinX, -plate.height() * zoom.windowMinY);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(drawRect.translated(-plate.topLeft()), picture);
        p.restore();
    });
}

} // namespace velotrine::ExportFrameRenderer
