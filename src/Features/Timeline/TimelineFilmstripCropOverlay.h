#pragma once

#include <QRectF>

class QImage;
class QPainter;

namespace velotrine {

// How a cropped clip shows on its filmstrip tiles: the cropped part of each frame fills the
// tile, and `frameRect` is outlined on it. A value; equal when every field is.
struct TimelineFilmstripCropOverlay {
    double cropAspect = 16.0 / 9.0; // width to height of the cropped picture: the tile's width
    QRectF frameRect; // outlined on the tile, in unit coordinates from its top left
    // Fractions of the full picture cut away on each side.
    double cropLeft = 0;
    double cropTop = 0;
    double cropRight = 0;
    double cropBottom = 0;

    bool operator==(const TimelineFilmstripCropOverlay&) const = default;

    // Less than 5 % left visible on an axis counts as 5 %.
    static constexpr double kMinimumVisible = 0.05;

    // The cropped part of `image` stretched over `tile`, then the outline. The caller clips.
    void paintTile(QPainter& painter, const QRectF& tile, const QImage& image) const;
};

} // namespace velotrine
