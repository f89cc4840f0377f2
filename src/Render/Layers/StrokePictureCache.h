#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdint>

namespace velotrine {

// Stroked paths kept as pictures at the device's pixels, so an unchanged stroked shape drawn
// again (a frame redrawn above a moved layer) is not stroked again. Stateless for callers;
// thread-safe, any thread.
class StrokePictureCache {
public:
    // Draws exactly as painter.strokePath(path, pen). Where a picture composites to the same
    // pixels, a stroke drawn a second time is kept as one, by the path's elements, the pen, the
    // painter's opacity and hints and its device transform, all exactly: a solid, non-cosmetic
    // pen wider than a device pixel (thinner ones take Qt's cosmetic stroker) on a path of more
    // than one segment (a lone segment takes its line rasteriser), drawn source-over without a
    // clip, through an affine transform, onto a premultiplied ARGB32 image at one pixel a point.
    // Otherwise, and the first time, it strokes the path. A few hundred pictures, 64 MB.
    static void strokePath(QPainter& painter, const QPainterPath& path, const QPen& pen);

    // Forgets every kept picture (the frame caches are cleared with it).
    static void clear();

    // Strokes drawn from a kept picture since the process started.
    static std::uint64_t picturesReused();
};

} // namespace velotrine
