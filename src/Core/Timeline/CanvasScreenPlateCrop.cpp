#include "Core/Timeline/CanvasScreenPlateCrop.h"

#include "Core/Timeline/LayerFrameStyle.h"

#include <algorithm>

namespace velotrine::CanvasScreenPlate {

namespace {

constexpr double kMinimumVisible = 0.05; // of the capture on each axis, whatever the crop
constexpr double kMinimumSpan = 0.01;

double visibleWidth(const LayerTransform::Crop& crop) { return std::max(1 - crop.left - crop.right, kMinimumVisible); }
double visibleHeight(const LayerTransform::Crop& crop) { return std::max(1 - crop.top - crop.bottom, kMinimumVisible); }

} // namespace

QPointF capturePointFromCanvasCrop(double cropX, double cropY, const LayerTransform& transform)
{
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    const double x = crop.left + cropX * visibleWidth(crop);
    const double y = crop.top + cropY * visibleHeight(crop);
    // clamp, not std::clamp: a NaN point stays NaN rather than tripping an assertion
    return QPointF(std::min(std::max(x, 0.0), 1.0), std::min(std::max(y, 0.0), 1.0));
}

QSizeF contentCroppedAspect(const QSizeF& captureAspect, const LayerTransform& transform)
{
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    return QSizeF(std::max(captureAspect.width() * visibleWidth(crop), 1.0),
        std::max(captureAspect.height() * visibleHeight(crop), 1.0));
}

QRectF plateOverlayInCanvasCrop(
    const QSizeF& plateSize, const LayerTransform& transform, double mediaAspect, double cropAspect)
{
    const double plateW = plateSize.width();
    const double plateH = plateSize.height();
    const LayerFrameStyle::ContentLayout content
        = LayerFrameStyle::contentLayout(plateW, plateH, transform, mediaAspect);
    const double left = -content.offsetX / std::max(content.width, 1.0);
    const double right = (plateW - content.offsetX) / std::max(content.width, 1.0);
    const double top = -content.offsetY / std::max(content.height, 1.0);
    const double bottom = (plateH - content.offsetY) / std::max(content.height, 1.0);
    const double spanX = std::max(right - left, kMinimumSpan);
    const double spanY = std::max(bottom - top, kMinimumSpan);

    const double plateAspect = plateH < 1 ? plateW : plateW / plateH;
    const double q = plateAspect / (cropAspect < 0.05 ? 0.05 : cropAspect);
    double h = std::min(spanY, 1.0);
    double w = h * q;
    if (w > std::min(spanX, 1.0)) {
        w = std::min(spanX, 1.0);
        h = w / q;
    }
    w = std::min(w, 1.0);
    h = std::min(h, 1.0);

    const double centreX = (left + right) / 2;
    const double centreY = (top + bottom) / 2;
    const double x = std::clamp(centreX - w / 2, 0.0, 1 - w);
    const double y = std::clamp(centreY - h / 2, 0.0, 1 - h);
    return QRectF(x, y, w, h);
}

} // namespace velotrine::CanvasScreenPlate
