#include "Features/Editor/Preview/PreviewStageGeometry.h"

#include <algorithm>

namespace velotrine {

std::pair<QRectF, QRectF> PreviewStageGeometry::rulerGutter(const QRectF& canvas, double t)
{
    return { QRectF(canvas.x() - t, canvas.y() - t, canvas.width() + t, t),
        QRectF(canvas.x() - t, canvas.y(), t, canvas.height()) };
}

PreviewStageGeometry PreviewStageGeometry::make(const QSizeF& stage, const std::optional<CanvasSettings>& projectCanvas,
    const QSizeF& captureSize, bool presentation, bool compoundOpen)
{
    PreviewStageGeometry g;
    g.canvas = projectCanvas.value_or(CanvasSettings::polishedDefault());
    const double cw = projectCanvas ? double(std::max<std::int64_t>(g.canvas.width, 2)) : 1920.0;
    const double ch = projectCanvas ? double(std::max<std::int64_t>(g.canvas.height, 2)) : 1080.0;
    g.canvasPixels = QSizeF(cw, ch);
    if (!projectCanvas) {
        g.canvas.width = 1920;
        g.canvas.height = 1080;
    }
    if (presentation) {
        g.canvas.clipContent = true;
        g.canvas.showRulers = false;
        g.canvas.showGuides = false;
    }
    g.gutter = presentation ? 0 : kRulerGutter;
    const double w = std::max(std::max(stage.width() - g.gutter, 1.0) - 2 * kAir, 1.0);
    const double h = std::max(std::max(stage.height() - g.gutter, 1.0) - 2 * kAir, 1.0);
    g.available = QRectF(kAir, kAir, w, h);
    g.fitted = CanvasPresentationLayout::aspectFit(g.canvasPixels, g.available).translated(g.gutter, g.gutter);
    g.displayScale = g.fitted.width() / std::max(double(g.canvas.width), 2.0);
    // The layout's canvas is the fitted size at the project's pixel count.
    CanvasSettings laidOut = g.canvas;
    laidOut.width = std::int64_t(cw);
    laidOut.height = std::int64_t(ch);
    g.layout = CanvasPresentationLayout::make(laidOut, QRectF(QPointF(0, 0), g.fitted.size()), captureSize);
    g.clipsContent = (g.canvas.clipContent || presentation) && !compoundOpen;
    g.bleedMargin
        = presentation || g.clipsContent ? 0.0 : std::max(0.75 * std::max(g.fitted.width(), g.fitted.height()), 280.0);
    return g;
}

} // namespace velotrine
