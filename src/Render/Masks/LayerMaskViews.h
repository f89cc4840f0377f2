#pragma once

#include "Core/Models/LayerTransform.h"
#include "Render/Masks/LayerFeatherMask.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

namespace velotrine {

// The frame mask, soft edge, crop margins and drop shadow of a layer view on the editor's
// canvas, drawn like the renderers draw them, so the canvas matches the exported picture.
// Masks are opaque white on transparent ground; "masking" content keeps its pixels where
// the mask is opaque (an offscreen layer composited with DestinationIn, MaskedComposite.h).
// A feather of 0.35 points or less is a hard edge; a feathered mask covers its box grown by
// pad = max(1.25 x feather, 12) points. Value types, made anew by the layer views for each
// paint; the painter's device must be a QImage or a widget (pixel ratio 1). Main thread.

using PaintContent = std::function<void(QPainter&)>;

// A mask of a shape kind over a box: the feathered mask image above 0.35 points of feather,
// else the white shape (rounded rectangle with max(radius, 0) up to half the shorter side,
// the path, the rectangle or the inscribed ellipse).
struct SoftMaskShapeView {
    SoftMaskShape kind;
    double feather = 0;
    QSizeF size;

    // The shape's outline in (0, 0, size).
    QPainterPath path() const;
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

// Content cut to a path, with a soft edge of `radius` points when that exceeds 0.35 (a
// blurred mask of the path, no kind); else clipped hard (non-zero winding, antialiased).
struct PathFeatherMask {
    QPainterPath path; // box-local
    double radius = 0;
    QSizeF size;

    void apply(QPainter& painter, QPointF origin, const PaintContent& content) const;
};

// A layer's frame clip: with feather = min(boxW, boxH) x f x 0.5 (f = maskFeather, at most 1;
// none at 0.001 or less) and the frame's corner radius (LayerFrameStyle::cornerRadius), the
// content is masked by the frame when the feather exceeds 0.35 or clipsToBounds is set, and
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

} // namespace velotrine
