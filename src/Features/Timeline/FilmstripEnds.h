#pragma once

#include "Features/Timeline/TimelineFilmstripCropOverlay.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace velotrine {

// A clip block's first frame at its left end and its last frame at its right end, each in a
// tile as wide as the picture's aspect at the block's height (at least 28, at most 48 % of the
// block). The last tile shows only when 8 is left between the two. A missing picture leaves
// its tile empty. A value painted into a rectangle.
struct FilmstripEnds {
    QImage first; // null: not loaded yet
    QImage last;
    std::optional<TimelineFilmstripCropOverlay> cropOverlay;

    struct Layout {
        QRectF first;
        std::optional<QRectF> last;
    };
    // The tiles in a rectangle of `size` from its top left.
    Layout layout(QSizeF size) const;
    void paint(QPainter& painter, const QRectF& rect) const;
    // One tile: the picture filling it at its own aspect (overflow clipped), or the cropped
    // part of it with the overlay's outline.
    void paintTile(QPainter& painter, const QRectF& tile, const QImage& image) const;
};

} // namespace velotrine
