#pragma once

#include "Core/Models/LayerTransform.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

// A layer's frame geometry from its transform (canvas fractions), the same for the preview,
// every exporter and the editing views. Pure functions, any thread; bad input is absorbed
// by the clamps below.
struct LayerFrameStyle {
    // Where the whole (uncropped) media sits inside a box: its size and its offset from the
    // box's top-left corner. Cropped margins lie outside the visible part; the views mask them.
    struct ContentLayout {
        double width = 0;
        double height = 0;
        double offsetX = 0;
        double offsetY = 0;
    };

    // The frame in the units of the canvas size: the fallback when given and the transform is
    // the full, centred frame (each of width, height, x, y within 0.012 of 1, 1, 0.5, 0.5);
    // else max(width, 0.05) x cw by max(height, 0.05) x ch, each at least 8, centred on (x, y).
    static QRectF unitFrame(
        const LayerTransform& transform, const QSizeF& canvasSize, std::optional<QRectF> fallback = std::nullopt);
    // A new transform for a frame on the canvas: the identity with the frame's size (0.05...1
    // of the canvas) and centre (-0.45...1.45), a rounded mask of corner radius 0.012. The
    // identity for a canvas of a side of 1 or less.
    static LayerTransform transform(const QRectF& frame, const QSizeF& canvasSize);
    // The media of aspect mediaAspect (width / height) in a box, after the transform's crop
    // (sanitizedCrop), content fit and content offset (each -1...1).
    static ContentLayout contentLayout(double boxW, double boxH, const LayerTransform& transform, double mediaAspect);
    // The corner radius in points: rectangle r x m when that and r exceed 0.5 and 0.0001, else
    // 0; rounded r x m (or 0.04 m when that is 0.5 or less) for r > 0.0001, else 0; circle m / 2;
    // path 0; m = min(boxW, boxH), r = cornerRadius.
    static double cornerRadius(const LayerTransform& transform, double boxW, double boxH);
    // The frame mask in a rectangle: a rounded rectangle, the ellipse, or the closed mask path.
    static QPainterPath maskPath(const LayerTransform& transform, const QRectF& rect);
    // The colour behind the media in the frame: none for a missing or empty frameFillHex,
    // black for one that does not parse.
    static std::optional<QColor> frameFillColor(const LayerTransform& transform);
};

// A rounded rectangle whose radius is limited to half the shorter side (0 or less: square).
QPainterPath roundedRectPath(const QRectF& rect, double radius);

} // namespace velotrine
