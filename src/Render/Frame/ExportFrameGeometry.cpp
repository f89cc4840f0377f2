#include "Render/Frame/ExportFrameGeometry.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

QSizeF canvasSizeWithin(QSize destination, const QMargins& bleed)
{
    return QSizeF(std::max(destination.width() - bleed.left() - bleed.right(), 1),
        std::max(destination.height() - bleed.top() - bleed.bottom(), 1));
}

std::optional<TimelineClip> activeScreenClip(double time, const ExportRenderSnapshot& snapshot)
{
    QList<TimelineClip> visible;
    for (const TimelineClip& clip : snapshot.screenClips) {
        if (CompoundLayer::isLayerVisible(clip, time, snapshot.clipLookups()))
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

    const QRectF screenRect = layout.screenRect;
    const TimelineClip* clip = active ? &*active : nullptr;
    const ZoomLayout::ContentBounds bounds = CanvasScreenPlate::zoomContentBounds(
        clip, time, layout, plate.size(), mediaAspect, screenRect, canvasSize, &c);
    const ZoomLayout::PlateContext context = CanvasScreenPlate::zoomPlateContext(
        clip, time, layout, plate.size(), mediaAspect, screenRect, canvasSize, &c);
    return ZoomLayout::frame(time, snapshot.zooms, &snapshot.interactions, snapshot.screenClips, snapshot.cursor,
        snapshot.zoomPanSpeed, snapshot.zoomSafeZoneFraction, bounds, context);
}

} // namespace velotrine::ExportFrameRenderer
