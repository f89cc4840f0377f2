#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Timeline/CanvasPresentationLayout.h"

#include <QRectF>
#include <QSizeF>

#include <optional>
#include <utility>

namespace velotrine {

// Where the preview stage puts the canvas in the space it is given, and what the layers get:
// a pure function of the stage size, the project's canvas (none: the polished default at
// 1920 x 1080), the recording's size, presentation mode and whether a compound is open. The
// view zoom and pan are never inputs: they scale the finished stage as one transform.
struct PreviewStageGeometry {
    QSizeF canvasPixels; // (cw, ch), each at least 2
    CanvasSettings canvas; // the effective settings (presentation: clipped, no rulers or guides)
    double gutter = 0; // the rulers' band along the top and left edges; 0 in presentation
    QRectF available; // at (16, 16), beside the gutter, floored at 1 x 1
    QRectF fitted; // the canvas on the stage, shifted by the gutter
    double displayScale = 1; // stage points per canvas pixel
    CanvasPresentationLayout::Result layout; // relative to the canvas's top-left corner
    bool clipsContent = true; // (clipContent or presentation) and no open compound
    double bleedMargin = 0; // the band around the canvas its content may cover

    static constexpr double kRulerGutter = 22;
    static constexpr double kAir = 16;

    // The rulers' band above and left of a canvas rect, as two rects: (x - t, y - t, w + t, t)
    // and (x - t, y, t, h).
    static std::pair<QRectF, QRectF> rulerGutter(const QRectF& canvas, double thickness);

    static PreviewStageGeometry make(const QSizeF& stage, const std::optional<CanvasSettings>& projectCanvas,
        const QSizeF& captureSize, bool presentation, bool compoundOpen);
};

} // namespace velotrine
