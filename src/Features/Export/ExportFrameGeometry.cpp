#include "Features/Export/ExportFrameGeometry.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"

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

ExportZoomFrame composedZoomFrame(double time, const ExportRenderSnapshot& snapshot)
{
    // The zoom camera is wired in with the zoom layout; until then frames are unzoomed.
    (void)time;
    (void)snapshot;
    return {};
}

} // namespace velotrine::ExportFrameRenderer
