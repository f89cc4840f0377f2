#include "Core/Timeline/CanvasScreenPlateGeometry.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"

#include <algorithm>
#include <cmath>

namespace velotrine::CanvasScreenPlate {

namespace {

constexpr double kFullFrameTolerance = 0.012;

LayerTransform sampledPose(const TimelineClip& clip, double seconds)
{
    return LayerKeyframeSampler::transform(
        seconds - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

void setFrame(LayerTransform& target, const LayerTransform& frame)
{
    target.x = frame.x;
    target.y = frame.y;
    target.width = frame.width;
    target.height = frame.height;
}

} // namespace

bool isFullCanvasFrame(const LayerTransform& t)
{
    return std::abs(t.width - 1) < kFullFrameTolerance && std::abs(t.height - 1) < kFullFrameTolerance
        && std::abs(t.x - 0.5) < kFullFrameTolerance && std::abs(t.y - 0.5) < kFullFrameTolerance;
}

LayerTransform plateFrameTransform(const TimelineClip& clip, double seconds)
{
    LayerTransform pose = sampledPose(clip, seconds);
    const bool keyframedFrame = std::any_of(clip.keyframes.begin(), clip.keyframes.end(),
        [](const LayerKeyframe& key) { return !isFullCanvasFrame(key.transform); });
    if (keyframedFrame)
        return pose;
    if (isFullCanvasFrame(clip.transform)) {
        pose.x = 0.5;
        pose.y = 0.5;
        pose.width = 1;
        pose.height = 1;
    } else {
        setFrame(pose, clip.transform);
    }
    return pose;
}

LayerTransform mergedContentTransform(const LayerTransform& transform, const CanvasPresentationLayout::Result& layout)
{
    LayerTransform merged = transform;
    const LayerTransform::Crop crop = transform.sanitizedCrop();
    merged.cropLeft = std::max(layout.cropLeft, crop.left);
    merged.cropRight = std::max(1 - layout.visibleW - layout.cropLeft, crop.right);
    merged.cropTop = std::max(layout.cropTop, crop.top);
    merged.cropBottom = std::max(1 - layout.visibleH - layout.cropTop, crop.bottom);
    return merged;
}

LayerTransform zoomContentTransform(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const std::optional<QRectF>& screenRect,
    const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas)
{
    if (!clip)
        return mergedContentTransform(LayerTransform::identity, layout);
    if (!screenRect || !canvasSize || !canvas)
        return mergedContentTransform(sampledPose(*clip, seconds), layout);
    LayerTransform pose = plateFrameTransform(*clip, seconds);
    if (isFullCanvasFrame(pose) && isFullCanvasFrame(clip->transform)) {
        QRectF rect = *screenRect;
        if (canvas->isPolished && canvas->screenScale < 0.999) {
            const double s = std::max(canvas->screenScale, 0.5);
            const QPointF centre = rect.center();
            rect.setSize(rect.size() * s);
            rect.moveCenter(centre);
        }
        setFrame(pose, LayerFrameStyle::transform(rect, *canvasSize));
    }
    return mergedContentTransform(pose, layout);
}

ZoomLayout::ContentBounds zoomContentBounds(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const QSizeF& plateSize, double mediaAspect,
    const std::optional<QRectF>& screenRect, const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas)
{
    const LayerTransform t = zoomContentTransform(clip, seconds, layout, screenRect, canvasSize, canvas);
    const double w = plateSize.width();
    const double h = plateSize.height();
    const LayerFrameStyle::ContentLayout content = LayerFrameStyle::contentLayout(w, h, t, std::max(mediaAspect, 0.05));
    const LayerTransform::Crop crop = t.sanitizedCrop();
    const double minX = content.offsetX + content.width * crop.left;
    const double minY = content.offsetY + content.height * crop.top;
    const double width = content.width * std::max(1 - crop.left - crop.right, 0.05);
    const double height = content.height * std::max(1 - crop.top - crop.bottom, 0.05);
    const double sw = std::max(w, 1.0);
    const double sh = std::max(h, 1.0);
    return { minX / sw, minY / sh, (minX + width) / sw, (minY + height) / sh };
}

ZoomLayout::PlateContext zoomPlateContext(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const QSizeF& plateSize, double mediaAspect,
    const std::optional<QRectF>& screenRect, const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas)
{
    return { std::max(plateSize.width(), 1.0), std::max(plateSize.height(), 1.0),
        zoomContentTransform(clip, seconds, layout, screenRect, canvasSize, canvas), std::max(mediaAspect, 0.05) };
}

QRectF scaledScreenRect(const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas)
{
    if (!(canvas.isPolished && canvas.screenScale < 0.999))
        return layout.screenRect;
    const double scale = std::max(canvas.screenScale, 0.5);
    const QPointF centre = layout.screenRect.center();
    const QSizeF size = layout.screenRect.size() * scale;
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QRectF plateRect(const std::optional<TimelineClip>& activeClip, double time, const QSizeF& canvasSize,
    const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas)
{
    const QRectF scaled = scaledScreenRect(layout, canvas);
    if (!activeClip)
        return scaled;
    const LayerTransform pose = plateFrameTransform(*activeClip, time);
    if (isFullCanvasFrame(pose) && isFullCanvasFrame(activeClip->transform))
        return scaled;
    return LayerFrameStyle::unitFrame(pose, canvasSize, scaled);
}

PlateShadow plateShadow(const CanvasSettings& canvas, const CanvasPresentationLayout::Result& layout,
    const QSizeF& plateSize, double zoomScale, bool clipsToBounds, bool showFootage)
{
    PlateShadow shadow;
    const bool zoomed = std::abs(std::max(zoomScale, 1.0) - 1) > 0.001;
    shadow.present = canvas.isPolished && showFootage && canvas.shadowOpacity > 0.01 && (clipsToBounds || !zoomed);
    if (!shadow.present)
        return shadow;
    shadow.radius = plateSize.width() / std::max(layout.screenRect.width(), 1.0) * layout.shadowRadius;
    shadow.offsetY = plateSize.height() / std::max(layout.screenRect.height(), 1.0) * layout.shadowY;
    shadow.pad = std::max(1.35 * shadow.radius, std::abs(shadow.offsetY)) + 6;
    return shadow;
}

} // namespace velotrine::CanvasScreenPlate
