#include "Features/Timeline/FilmstripEnds.h"

#include <QPainter>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kDefaultAspect = 16.0 / 9.0;
constexpr double kMinimumTileWidth = 28;
constexpr double kMaximumTileShare = 0.48;
constexpr double kGapBetweenTiles = 8;

} // namespace

FilmstripEnds::Layout FilmstripEnds::layout(QSizeF size) const
{
    const double height = std::max(size.height(), 1.0);
    const double aspect = cropOverlay ? cropOverlay->cropAspect : kDefaultAspect;
    const double width = std::min(std::max(aspect * height, kMinimumTileWidth), kMaximumTileShare * size.width());
    const double top = (size.height() - height) / 2;
    Layout result;
    result.first = QRectF(0, top, width, height);
    if (size.width() >= 2 * width + kGapBetweenTiles)
        result.last = QRectF(size.width() - width, top, width, height);
    return result;
}

void FilmstripEnds::paint(QPainter& painter, const QRectF& rect) const
{
    const Layout tiles = layout(rect.size());
    paintTile(painter, tiles.first.translated(rect.topLeft()), first);
    if (tiles.last)
        paintTile(painter, tiles.last->translated(rect.topLeft()), last);
}

void FilmstripEnds::paintTile(QPainter& painter, const QRectF& tile, const QImage& image) const
{
    if (image.isNull() || tile.isEmpty())
        return;
    painter.save();
    painter.setClipRect(tile, Qt::IntersectClip);
    if (cropOverlay) {
        cropOverlay->paintTile(painter, tile, image);
    } else {
        // Fill at the picture's own aspect, centred.
        const double scale = std::max(tile.width() / image.width(), tile.height() / image.height());
        const QSizeF drawn(image.width() * scale, image.height() * scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(tile.center().x() - drawn.width() / 2, tile.center().y() - drawn.height() / 2,
                              drawn.width(), drawn.height()),
            image);
    }
    painter.restore();
}

} // namespace velotrine
