#pragma once

#include <QColor>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <optional>

class QPainter;

namespace velotrine {

// The stage's canvas picture laid straight into the painter's raster image (the widget's
// backing store), instead of filling the surround under the whole picture and blending the
// picture over it: the rows of the canvas that are opaque in the picture are copied as they
// are, and only the rest (the band around the canvas, cut corners, rows with a clear pixel)
// is filled with the surround and blended. The same pixels as the fill and the blend of the
// whole picture, as each part is either opaque (the blend's result is the picture) or drawn
// that way. Main thread (the painter's).
namespace StageCanvasCopy {

// Where the picture's top-left pixel lands in the painter's device when it can be laid
// straight: a paint of the whole `widget` (`region` holds it) into a raster image of a
// 32-bit format that it alone holds, under a scale and a translation, the picture copied
// pixel for pixel to the nearest whole pixel of `target` (device pixels, the size of
// `pictureSize` to within a pixel) and wholly inside the device and the painter's clip.
std::optional<QPoint> straightOrigin(
    QPainter& painter, const QRect& widget, const QRegion& region, const QRectF& target, QSize pictureSize);

// Fills `widget` (the painter's user space as the surround lies) with `colour` around the
// device rectangle `hole`.
void fillAround(QPainter& painter, const QRect& widget, const QRect& hole, const QColor& colour);

// Lays `picture` at `origin` (from straightOrigin) over the surround fillAround laid around its
// canvas (the picture inside `bleed`; the band lies on the surround already, so that it can be
// laid while the picture draws): the canvas row by row where opaque, the rest over `surround`;
// of the band, only `content` (the picture's pixels that are not clear) is blended.
void lay(QPainter& painter, const QImage& picture, QPoint origin, const QMargins& bleed, const QRect& content,
    const QColor& surround);

// For tests: whether straightOrigin may answer (by default it may), and how many pictures lay()
// has laid in this process. Main thread.
void setAllowed(bool allowed);
std::uint64_t laidCount();

} // namespace StageCanvasCopy

} // namespace velotrine
