#include "Features/Timeline/Media/FlatBlockPicture.h"

#include <QPaintDevice>

#include <cmath>

namespace velotrine {

std::optional<FlatBlockPicture::Place> FlatBlockPicture::placeFor(
    const QPainter& painter, const QRectF& rect, int widest)
{
    const QPaintDevice* device = painter.device();
    if (!device || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    // Points onto device pixels by the device's ratio alone, and a shift.
    const double ratio = device->devicePixelRatioF();
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio || !(ratio > 0))
        return std::nullopt;
    const QRectF onDevice = toDevice.mapRect(rect);
    // A pixel of room on each side for partly covered edges.
    const double left = std::floor(onDevice.left()) - 1;
    const double top = std::floor(onDevice.top()) - 1;
    const double width = std::ceil(onDevice.right()) + 1 - left;
    const double height = std::ceil(onDevice.bottom()) + 1 - top;
    if (!(width <= widest && height <= widest) || !(std::abs(left) < 1e8 && std::abs(top) < 1e8))
        return std::nullopt;
    Place place;
    place.base = QPoint(int(left), int(top));
    place.size = QSize(int(width), int(height));
    place.ratio = ratio;
    place.phase = onDevice.topLeft() - QPointF(left, top);
    // The picture's own ratio scales; this shifts, in points.
    place.transform = QTransform::fromTranslate((toDevice.dx() - left) / ratio, (toDevice.dy() - top) / ratio);
    return place;
}

FlatBlockPicture FlatBlockPicture::blank(const QPainter& painter, const Place& place)
{
    FlatBlockPicture flat;
    flat.image = QImage(place.size, QImage::Format_ARGB32_Premultiplied);
    flat.image.setDevicePixelRatio(place.ratio);
    flat.image.fill(Qt::transparent);
    flat.phase = place.phase;
    flat.opacity = painter.opacity();
    flat.hints = painter.renderHints();
    return flat;
}

bool FlatBlockPicture::fits(const QPainter& painter, const Place& place) const
{
    // Positions drift by rounding as a block scrolls by whole points: that is the same place.
    constexpr double kSamePhase = 1e-4;
    return !image.isNull() && image.size() == place.size && image.devicePixelRatio() == place.ratio
        && std::abs(phase.x() - place.phase.x()) < kSamePhase && std::abs(phase.y() - place.phase.y()) < kSamePhase
        && opacity == painter.opacity() && hints == painter.renderHints();
}

void FlatBlockPicture::setUp(QPainter& inner, const QPainter& painter, const Place& place) const
{
    inner.setRenderHints(painter.renderHints());
    inner.setOpacity(painter.opacity());
    inner.setTransform(place.transform);
}

void FlatBlockPicture::drawAt(QPainter& painter, const Place& place) const
{
    const double shown = painter.opacity();
    const QTransform toDevice = painter.deviceTransform();
    painter.setOpacity(1);
    painter.drawImage(
        QPointF((place.base.x() - toDevice.dx()) / place.ratio, (place.base.y() - toDevice.dy()) / place.ratio), image);
    painter.setOpacity(shown);
}

} // namespace velotrine
