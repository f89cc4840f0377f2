#pragma once

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerTransform.h"
#include "Platform/Imaging/MaskedComposite.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

// The one mask vocabulary of every layer, plate, group and veil: the feather rule, the mask
// shapes and drawing through them, the feathered mask pictures, the single-layer mask views
// and the clip of a group's members.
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
    // The outline in (0, 0, size), non-zero winding: the rounded rectangle with max(radius, 0)
    // up to half the shorter side, the path, the rectangle or the inscribed ellipse.
    QPainterPath shapePath(const QSizeF& size) const;
};

// A layer's mask shape, and drawing through it with a soft (feathered) or hard edge.
struct LayerMaskClip {
    // rectangle: rounded(r x m) when r > 0.0001 and r x m > 0.5, else rectangle; rounded:
    // rounded(LayerFrameStyle::cornerRadius); circle; path: the closed mask path in the size.
    static SoftMaskShape kind(const LayerTransform& transform, const QSizeF& size);
    // The frame's mask shape with a corner radius in points: a rectangle with a radius above
    // 0.5 is rounded; rounded uses max(radius, 0); circle; the closed mask path in the size.
    static SoftMaskShape frameShape(const LayerTransform& transform, const QSizeF& size, double cornerRadius);
    // The mask in (0, 0, size): rectangle rounded by r when r > 0.5, rounded by max(r, 0), the
    // ellipse, or the closed mask path; radii limited to half the shorter side.
    static QPainterPath path(const LayerTransform& transform, const QSizeF& size, double cornerRadius);
    // Draws `draw` clipped to `path` (painter coordinates) over `rect`: through the feathered
    // mask of FeatherMaskBitmap when the feather exceeds kHardEdge and a mask can be made (placed over rect
    // grown by max(1.25 x feather, 12)), else through the hard path (non-zero winding).
    // QPainter cannot clip to an image, so the drawing is handed over instead of clipping
    // the painter. `content` says how much of rect the drawing covers (MaskedComposite.h).
    // Caller's thread.
    static void drawClipped(QPainter& painter, const QPainterPath& path, const QRectF& rect, double feather,
        const std::optional<SoftMaskShape>& kind, const std::function<void(QPainter&)>& draw,
        MaskedContent content = MaskedContent::dense);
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
    // Nothing unless the feather exceeds kHardEdge and the size is larger than 1 x 1.
    static std::optional<QImage> make(
        const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind);
    // The cache key (exposed for tests).
    static QString cacheKey(
        const QPainterPath& path, const QSizeF& size, double feather, const std::optional<SoftMaskShape>& kind);
    // Hits and misses of the cache since start, for the benchmark.
    static std::pair<std::size_t, std::size_t> cacheStatistics();
};

// The mask views: the frame mask, soft edge, crop margins and drop shadow of one layer drawn
// on their own, as the renderers draw them.
// Masks are opaque white on transparent ground; "masking" content keeps its pixels where
// the mask is opaque (an offscreen layer composited with DestinationIn, MaskedComposite.h).
// A feather of kHardEdge points or less is a hard edge; a feathered mask covers its box grown by
// pad = max(1.25 x feather, 12) points. Value types, made anew by the layer views for each
// paint; the painter's device must be a QImage or a widget (pixel ratio 1). Main thread.

using PaintContent = std::function<void(QPainter&)>;

// A mask of a shape kind over a box: the feathered mask image above kHardEdge points of feather,
// else the white shape (rounded rectangle with max(radius, 0) up to half the shorter side,
// the path, the rectangle or the inscribed ellipse).
struct SoftMaskShapeView {
    SoftMaskShape kind;
    double feather = 0;
    QSizeF size;

    QPainterPath path() const { return kind.shapePath(size); }
    // Paints the mask with the box's top-left corner at `origin`.
    void paint(QPainter& painter, QPointF origin) const;
};

// The mask of a layer's frame: its mask shape with the given corner radius (a rectangle with
// a radius above 0.5 is rounded; rounded uses max(radius, 0); circle; the closed mask path).
struct FrameMaskShape {
    LayerTransform transform;
    double radius = 0;
    double feather = 0;
    QSizeF size;

    SoftMaskShapeView view() const;
    void paint(QPainter& painter, QPointF origin) const { view().paint(painter, origin); }
};

// The feathered image of a path (FeatherMaskBitmap) centred over a box of `size`, covering
// it grown by `pad`; the path filled white when no image can be made.
struct FeatherMaskView {
    QPainterPath path;
    QSizeF size;
    double feather = 0;
    double pad = 0;
    std::optional<SoftMaskShape> kind;

    void paint(QPainter& painter, QPointF origin) const;
};

// Content cut to a path, with a soft edge of `radius` points when that exceeds kHardEdge (a
// blurred mask of the path, no kind); else clipped hard (non-zero winding, antialiased).
struct PathFeatherMask {
    QPainterPath path; // box-local
    double radius = 0;
    QSizeF size;

    void apply(QPainter& painter, QPointF origin, const PaintContent& content) const;
};

// A layer's frame clip: with feather = min(boxW, boxH) x f x 0.5 (f = maskFeather, at most 1;
// none at 0.001 or less) and the frame's corner radius (LayerFrameStyle::cornerRadius), the
// content is masked by the frame when the feather exceeds kHardEdge or clipsToBounds is set, and
// left alone otherwise.
struct LayerFrameClipModifier {
    LayerTransform transform;
    double boxW = 0;
    double boxH = 0;
    bool clipsToBounds = false;

    double feather() const;
    bool masks() const;
    void apply(QPainter& painter, QPointF origin, const PaintContent& content) const;
};

// The cropped margins of media content of `contentSize`: when the crop's edges add up to
// more than 0.001 and the content is larger than 1 x 1, only the visible rectangle
// (L W, T H, max(1 - L - R, 0.05) W, max(1 - T - B, 0.05) H) is kept.
struct ContentCropMarginClipModifier {
    LayerTransform transform;
    QSizeF contentSize;

    std::optional<QRectF> visibleRect() const; // content-local; nothing when nothing is cut
    void apply(QPainter& painter, QPointF origin, const PaintContent& content) const;
};

// The soft shadow under a layer's shape: the ellipse or the rounded rectangle filled with
// the colour, blurred by max(radius x 0.92, 0.01) (a Gaussian of that sigma), moved down by
// offsetY. The layer views paint it under the shape.
struct ShapeDropShadow {
    double cornerRadius = 0;
    bool isCircle = false;
    QColor color;
    double radius = 0;
    double offsetY = 0;

    double blurSigma() const { return std::max(radius * 0.92, 0.01); }
    void paint(QPainter& painter, const QRectF& rect) const;
};

namespace CompoundLayer {

// Draws a member of a group as its clipping group allows, on a painter whose user space is
// canvas points (canvas size W x H). A group that clips to its bounds cuts the member to the
// outline of its mask source (mask groups, non-zero winding) or to its own frame at the time:
// the box (at least 0.04 of the canvas and 24 points), rounded as the selection chrome, with
// a feathered edge when its mask feather asks for more than kHardEdge points, posed as the group
// is (flips, tilt, rotation), so a turned group's members keep their corners, in the preview
// and the export alike. Without such a group
// `draw` runs unclipped. QPainter cannot clip to a mask image, so the drawing is handed over
// (an offscreen layer masked with DestinationIn) instead of narrowing the painter's clip.
// A member of `compoundEditGroupID` (the compound open for editing on the canvas) at any depth is
// drawn uncut, so it can be edited beyond its group's edges. The painter's state is restored
// afterwards. Caller's thread.
void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const QList<TimelineClip>& clips,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw,
    const std::optional<QUuid>& compoundEditGroupID = std::nullopt);
// The same with the groups found by the lookups.
void applyGroupClipMask(QPainter& painter, const TimelineClip& clip, double time, const ClipLookups& lookups,
    const QSizeF& canvasSize, const std::function<void(QPainter&)>& draw,
    const std::optional<QUuid>& compoundEditGroupID = std::nullopt);

} // namespace CompoundLayer

} // namespace velotrine
