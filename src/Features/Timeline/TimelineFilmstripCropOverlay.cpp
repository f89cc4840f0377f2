#include "Features/Timeline/TimelineFilmstripCropOverlay.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kOutlineRadius = 2;
constexpr double kOutlineWidth = 1.2;
constexpr double kOutlineOpacity = 0.82;
constexpr double kOutlineFillOpacity = 0.06;

} // namespace

void TimelineFilmstripCropOverlay::paintTile(QPainter& painter, const QRectF& tile, const QImage& image) const
{
    const double visibleWidth = std::max(1 - cropLeft - cropRight, kMinimumVisible);
    const double visibleHeight = std::max(1 - cropTop - cropBottom, kMinimumVisible);
    const double fullWidth = tile.width() / visibleWidth;
    const double fullHeight = tile.height() / visibleHeight;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(
        QRectF(tile.left() - cropLeft * fullWidth, tile.top() - cropTop * fullHeight, fullWidth, fullHeight), image);

    const QRectF outline(tile.left() + frameRect.x() * tile.width(), tile.top() + frameRect.y() * tile.height(),
        frameRect.width() * tile.width(), frameRect.height() * tile.height());
    QColor fill(Qt::white);
    fill.setAlphaF(kOutlineFillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(outline, kOutlineRadius, kOutlineRadius);
    // The border lies inside the outline's edge.
    QColor line(Qt::white);
    line.setAlphaF(kOutlineOpacity);
    painter.setPen(QPen(line, kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = kOutlineWidth / 2;
    painter.drawRoundedRect(
        outline.adjusted(inset, inset, -inset, -inset), kOutlineRadius - inset, kOutlineRadius - inset);
    painter.restore();
}

} // namespace velotrine
