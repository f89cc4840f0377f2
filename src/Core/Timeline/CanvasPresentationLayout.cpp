#include "Core/Timeline/CanvasPresentationLayout.h"

#include <algorithm>

namespace velotrine {

namespace {

QRectF aspectRect(const QSizeF& aspect, const QRectF& inside, bool fill)
{
    const double kx = inside.width() / std::max(aspect.width(), 1.0);
    const double ky = inside.height() / std::max(aspect.height(), 1.0);
    const double k = fill ? std::max(kx, ky) : std::min(kx, ky);
    const QSizeF size(aspect.width() * k, aspect.height() * k);
    const QPointF centre = inside.center();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

QRectF CanvasPresentationLayout::aspectFit(const QSizeF& aspect, const QRectF& inside)
{
    return aspectRect(aspect, inside, false);
}

QRectF CanvasPresentationLayout::aspectFill(const QSizeF& aspect, const QRectF& inside)
{
    return aspectRect(aspect, inside, true);
}

CanvasPresentationLayout::Result CanvasPresentationLayout::make(
    const CanvasSettings& canvas, const QRectF& rect, const QSizeF& captureSize)
{
    Result result;
    const double k = rect.width() / double(std::max<std::int64_t>(canvas.width, 2));
    const bool polished = canvas.isPolished;
    const double pad = polished ? canvas.padding * k : 0;
    result.inner = QRectF(
        rect.x() + pad, rect.y() + pad, std::max(rect.width() - 2 * pad, 1.0), std::max(rect.height() - 2 * pad, 1.0));

    const auto clampCrop = [](double value) { return std::clamp(value, 0.0, 0.45); };
    const double left = clampCrop(canvas.cropLeft);
    const double right = clampCrop(canvas.cropRight);
    const double top = clampCrop(canvas.cropTop);
    const double bottom = clampCrop(canvas.cropBottom);
    result.visibleW = std::max(1 - left - right, 0.05);
    result.visibleH = std::max(1 - top - bottom, 0.05);
    result.cropLeft = left;
    result.cropTop = top;

    const QSizeF content(
        std::max(captureSize.width() * result.visibleW, 1.0), std::max(captureSize.height() * result.visibleH, 1.0));
    switch (canvas.fitMode) {
    case CanvasSettings::FitMode::cover:
        result.screenRect = aspectFill(content, result.inner);
        break;
    case CanvasSettings::FitMode::fit:
        result.screenRect = aspectFit(content, result.inner);
        break;
    case CanvasSettings::FitMode::fill:
        result.screenRect = result.inner;
        break;
    }
    result.combinedScale = polished && canvas.screenScale < 1 ? std::max(canvas.screenScale, 0.5) : 1.0;
    result.anchor = result.screenRect.center();
    if (polished) {
        result.cornerRadius = canvas.cornerRadius * k;
        result.shadowRadius = canvas.shadowRadius * k;
        result.shadowY = canvas.shadowY * k;
    }
    return result;
}

} // namespace velotrine
