#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace velotrine {

// A privacy-blur shape (a shape whose blurRadius exceeds 0.5): what was drawn below it, under
// its box, blurred and tinted, in the shape's pose.
struct CanvasPrivacyBlur {
    // max(blurRadius x canvasHeight / 1080, 2): the Gaussian radius (sigma) in backdrop pixels.
    static double blurRadius(const ShapeClipStyle& style, double canvasHeight);
    // The backdrop is everything drawn below the region, covering the whole canvas (any pixel
    // size). Inside the shape's outline: the box's part of the backdrop, clamped to its edges
    // and blurred, then the fill colour (grey when it does not read) at min(fillOpacity, 1)
    // as a tint. When the backdrop cannot be blurred (null, or the box lies outside it) the
    // outline is filled opaquely with the tint colour instead: hidden content never shows
    // sharp.
    static void drawPosed(QPainter& painter, const QImage& backdrop, const ShapeClipStyle& style,
        const LayerTransform& transform, const QSizeF& canvasSize, const FilterContext* context);
    // The editor canvas's mark over a privacy blur, which the export leaves out: the "eye-off"
    // line icon centred in the box, markSize points, stroked white at 0.72 with weight 2.2, in
    // the shape's pose and the painter's opacity. Main thread (the icon loader).
    static void drawMark(QPainter& painter, const LayerTransform& transform, const QSizeF& canvasSize,
        const FilterContext* context = nullptr);
    // min(0.32 x the box's shorter side, 18) points.
    static double markSize(const QSizeF& boxSize);

    static constexpr double kMarkShare = 0.32;
    static constexpr double kMarkMaximum = 18;
    static constexpr double kMarkWeight = 2.2;
    static constexpr double kMarkOpacity = 0.72;
};

} // namespace velotrine
