#pragma once

#include "Core/Models/LayerTransform.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <functional>
#include <optional>

namespace velotrine {

// A mask's feather: the one rule every layer, plate, group and veil uses.
namespace MaskFeather {
// Feathers of at most this many points draw a hard edge.
inline constexpr double kHardEdge = 0.35;
// min(w, h) x f x 0.5 points, f = maskFeather clamped to 1 when above 0.001, else 0 (not a
// number too).
inline double radius(double maskFeather, double boxW, double boxH)
{
    const double f = maskFeather >= 1 ? 1.0 : (maskFeather > 0.001 ? maskFeather : 0.0);
    return std::min(boxW, boxH) * f * 0.5;
}
inline bool isSoft(double feather) { return feather > kHardEdge; }
} // namespace MaskFeather

// The shape of a layer's mask, in the order of its cases.
struct SoftMaskShape {
    enum class Kind { rounded, path, rectangle, circle };
    Kind kind = Kind::rectangle;
    double radius = 0; // rounded: the corner radius in points
    QPainterPath path; // path: the outline
    static SoftMaskShape rounded(double radius) { return { Kind::rounded, radius, {} }; }
    static SoftMaskShape outline(const QPainterPath& path) { return { Kind::path, 0, path }; }
    static SoftMaskShape rectangle() { return { Kind::rectangle, 0, {} }; }
    static SoftMaskShape circle() { return { Kind::circle, 0, {} }; }
};

// A layer's mask shape, and drawing through it with a soft (feathered) or hard edge.
struct LayerMaskClip {
    // rectangle: rounded(r x m) when r > 0.0001 and r x m > 0.5, else rectangle; rounded:
    // rounded(LayerFrameStyle::cornerRadius); circle; path: the closed mask path in the size.
    static SoftMaskShape kind(const LayerTransform& transform, const QSizeF& size);
    // The mask in (0, 0, size): rectangle rounded by r when r > 0.5, rounded by max(r, 0), the
    // ellipse, or the closed mask path; radii limited to half the shorter side.
    static QPainterPath path(const LayerTransform& transform, const QSizeF& size, double cornerRadius);
    // Draws `draw` clipped to `path` (painter coordinates) over `rect`: through the feathered
    // mask of FeatherMaskBitmap when feather > 0.35 and a mask can be made (placed over rect
    // grown by max(1.25 x feather, 12)), else through the hard path (non-zero winding).
    // QPainter cannot clip to an image, so the drawing is handed over instead of clipping
    // the painter. Caller's thread.
    static void drawClipped(QPainter& painter, const QPainterPath& path, const QRectF& rect, double feather,
        const std::optional<SoftMaskShape>& kind, const std::function<void(QPainter&)>& draw);
};

// Feathered alpha masks: white premultiplied pictures whose alpha is the coverage, at 2
// pixels per point, covering the mask's size grown by pad = max(1.25 x feather, 12) points on
// every side (pixel width ceil((w + 2 pad) x 2), height likewise, at least 1); the first row
// is the top edge (y = -pad). Simple shapes are signed-distance fields:
//     ellipse:   d = (hypot(x / rx, y / ry) - 1) x min(rx, ry)
//     rectangle: q = |p| - half + r,  d = |max(q, 0)| + min(max(qx, qy), 0) - r
//     coverage:  e = clamp(-d / feather, 0, 1),  e^2 (3 - 2e)   (wholly inside the outline)
// (x, y from the shape's centre in points, r the corner radius limited to the half sides);
// a path (or no kind) is filled white on black, blurred by a Gaussian of radius feather x 2
// pixels with clamped edges, and its brightness taken as alpha. Masks are cached (64 entries,
// thread-safe) by size, feather, kind, radius, path bounds and a digest of the path's
// elements. Any thread.
struct FeatherMaskBitmap {
    static double pad(double feather) { return std::max(1.25 * feather, 12.0); }
    // Nothing unless feather > 0.35 and the size is larger than 1 x 1.
    static std::optional<QImage> make(
        const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind);
    // The cache key (exposed for tests).
    static QString cacheKey(
        const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind);
    // Hits and misses of the cache since start, for the benchmark.
    static std::pair<std::size_t, std::size_t> cacheStatistics();
};

} // namespace velotrine
