#include "Features/Export/ExportFrameGeometry.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Features/Export/ExportPlateMask.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr double kFullFrameTolerance = 0.012;

} // namespace

std::optional<TimelineClip> activeScreenClip(double time, const ExportRenderSnapshot& snapshot)
{
    QList<TimelineClip> visible;
    for (const TimelineClip& clip : snapshot.screenClips) {
        if (CompoundLayer::isLayerVisible(clip, time, snapshot.timelineClips))
            visible.append(clip);
    }
    if (visible.isEmpty())
        return std::nullopt;
    const QList<TimelineClip> active = OverlayPlaybackSlot::preferredActiveClips(time, visible);
    if (active.isEmpty())
        return std::nullopt;
    return active.first();
}

CanvasPresentationLayout::Result presentationLayout(
    const CanvasSettings& canvas, const QSizeF& canvasSize, const QSizeF& mediaAspect)
{
    return CanvasPresentationLayout::make(canvas, QRectF(QPointF(0, 0), canvasSize), mediaAspect);
}

bool isFullCanvasFrame(const LayerTransform& t)
{
    return std::abs(t.x - 0.5) < kFullFrameTolerance && std::abs(t.y - 0.5) < kFullFrameTolerance
        && std::abs(t.width - 1) < kFullFrameTolerance && std::abs(t.height - 1) < kFullFrameTolerance;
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

LayerTransform plateFrameTransform(const TimelineClip& clip, double time)
{
    return LayerKeyframeSampler::transform(time - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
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

ZoomLayout::Frame composedZoomFrame(double time, const ExportRenderSnapshot& snapshot)
{
    const CanvasSettings& c = snapshot.canvas;
    const QSizeF canvasSize = snapshot.renderSize.width() > 1 && snapshot.renderSize.height() > 1
        ? snapshot.renderSize
        : QSizeF(double(std::max<std::int64_t>(c.width, 2)), double(std::max<std::int64_t>(c.height, 2)));
    const QSizeF aspect = snapshot.captureAspect.width() > 1 && snapshot.captureAspect.height() > 1
        ? snapshot.captureAspect
        : canvasSize;
    const CanvasPresentationLayout::Result layout = presentationLayout(c, canvasSize, aspect);
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);
    const QRectF plate = plateRect(active, time, canvasSize, layout, c);
    const double mediaAspect = std::max(aspect.width() / std::max(aspect.height(), 1.0), 0.05);

    // The content transform of the plate: its pose (a full-canvas pose takes the scaled
    // screen rect's frame) with the canvas crop merged in.
    LayerTransform content = LayerTransform::identity;
    if (active) {
        content = plateFrameTransform(*active, time);
        if (isFullCanvasFrame(content) && isFullCanvasFrame(active->transform)) {
            const LayerTransform frame = LayerFrameStyle::transform(scaledScreenRect(layout, c), canvasSize);
            content.x = frame.x;
            content.y = frame.y;
            content.width = frame.width;
            content.height = frame.height;
        }
    }
    content = mergedPlateCrop(content, layout);

    const LayerFrameStyle::ContentLayout placed
        = LayerFrameStyle::contentLayout(plate.width(), plate.height(), content, mediaAspect);
    const LayerTransform::Crop crop = content.sanitizedCrop();
    const double left = placed.offsetX + placed.width * crop.left;
    const double top = placed.offsetY + placed.height * crop.top;
    const double width = placed.width * std::max(1 - crop.left - crop.right, 0.05);
    const double height = placed.height * std::max(1 - crop.top - crop.bottom, 0.05);
    const double plateW = std::max(plate.width(), 1.0);
    const double plateH = std::max(plate.height(), 1.0);
    const ZoomLayout::ContentBounds bounds { left / plateW, top / plateH, (left + width) / plateW,
        (top + height) / plateH };
    const ZoomLayout::PlateContext context { plateW, plateH, content, mediaAspect };
    return ZoomLayout::frame(time, snapshot.zooms, &snapshot.interactions, snapshot.screenClips, snapshot.cursor,
        snapshot.zoomPanSpeed, snapshot.zoomSafeZoneFraction, bounds, context);
}

} // namespace velotrine::ExportFrameRenderer
