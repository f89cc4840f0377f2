#include "Core/Timeline/ZoomPreviewGeometry.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Models/ZoomBlock.h"
#include "Core/Timeline/CanvasScreenPlateCrop.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/ZoomFollow.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Core/Timeline/ZoomPreviewSource.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double aspectRatioOf(const QSizeF& size) { return size.height() < 1 ? size.width() : size.width() / size.height(); }

// Clamped into half…1 − half when the window fits the recording on that axis.
double keptInsideRecording(double centre, double half)
{
    return 2 * half - 0.0001 <= 1 ? std::clamp(centre, half, 1 - half) : centre;
}

double plateCornerRadius(const VelotrineProject& project, const std::optional<TimelineClip>& clip, double seconds)
{
    if (clip) {
        const LayerTransform pose = LayerKeyframeSampler::transform(
            seconds - clip->start.seconds, clip->transform, clip->keyframes, clip->autoAnimate);
        switch (pose.maskShape) {
        case LayerTransform::MaskShape::rectangle:
            return 0;
        case LayerTransform::MaskShape::circle:
            return 0.5;
        case LayerTransform::MaskShape::rounded:
        case LayerTransform::MaskShape::path:
            if (pose.cornerRadius > 0.001)
                return pose.cornerRadius;
            break;
        }
    }
    return project.canvas.cornerRadius / double(std::max<std::int64_t>(project.canvas.width, 2));
}

} // namespace

ZoomPreviewGeometry ZoomPreviewGeometry::make(
    const VelotrineProject* project, double seconds, const QSizeF& captureAspect)
{
    ZoomPreviewGeometry geometry;
    if (!project) {
        geometry.m_plate = CanvasPresentationLayout::aspectFit(captureAspect, QRectF(QPointF(), geometry.m_canvasSize));
        geometry.m_contentAspect = captureAspect;
        geometry.m_captureAspect = captureAspect;
        return geometry;
    }
    const CanvasSettings& canvas = project->canvas;
    geometry.m_canvasSize
        = QSizeF(double(std::max<std::int64_t>(canvas.width, 2)), double(std::max<std::int64_t>(canvas.height, 2)));
    const CanvasPresentationLayout::Result layout
        = CanvasPresentationLayout::make(canvas, QRectF(QPointF(), geometry.m_canvasSize), captureAspect);
    geometry.m_layout = layout;
    geometry.m_captureAspect = captureAspect;
    geometry.m_activeClip = ZoomPreviewSource::activeScreenClip(*project, seconds);
    const TimelineClip* clip = geometry.m_activeClip ? &*geometry.m_activeClip : nullptr;
    geometry.m_plate
        = CanvasScreenPlate::plateRect(geometry.m_activeClip, seconds, geometry.m_canvasSize, layout, canvas);
    geometry.m_mergedTransform = CanvasScreenPlate::zoomContentTransform(
        clip, seconds, layout, layout.screenRect, geometry.m_canvasSize, &canvas);
    geometry.m_contentAspect = CanvasScreenPlate::contentCroppedAspect(captureAspect, geometry.m_mergedTransform);
    geometry.m_cornerRadiusUnit = plateCornerRadius(*project, geometry.m_activeClip, seconds);
    return geometry;
}

double ZoomPreviewGeometry::magnification(double seconds, const ZoomBlock* zoom, double strength)
{
    if (!zoom)
        return ZoomLayout::magnification(strength);
    return 1 + (ZoomLayout::magnification(zoom->strength) - 1) * ZoomLayout::progress(seconds, *zoom);
}

ZoomPreviewGeometry::Viewfinder ZoomPreviewGeometry::viewfinder(double magnification, const QPointF& focus) const
{
    const double k = aspectRatioOf(m_plate.size()) / std::max(aspectRatioOf(m_contentAspect), 0.05);
    // A number from a hand-edited project must still give a viewfinder.
    const double zoom = std::isfinite(magnification) ? std::max(magnification, 1.0) : 1.0;
    const QSizeF size = k < 1 ? QSizeF(k / zoom, 1 / zoom) : QSizeF(1 / zoom, 1 / k / zoom);
    const LayerTransform::Crop crop = m_mergedTransform.sanitizedCrop();
    const double visibleWidth = std::max(1 - crop.left - crop.right, 0.05);
    const double visibleHeight = std::max(1 - crop.top - crop.bottom, 0.05);
    const double halfWidth = size.width() / 2;
    const double halfHeight = size.height() / 2;
    const double x = keptInsideRecording(std::clamp((focus.x() - crop.left) / visibleWidth, 0.0, 1.0), halfWidth);
    const double y = keptInsideRecording(std::clamp((focus.y() - crop.top) / visibleHeight, 0.0, 1.0), halfHeight);
    return { size, QPointF(x - halfWidth, y - halfHeight) };
}

QPointF ZoomPreviewGeometry::captureFromViewPoint(const QPointF& location, const QRectF& plateInView) const
{
    const double u = std::clamp((location.x() - plateInView.left()) / std::max(plateInView.width(), 1.0), 0.0, 1.0);
    const double v = std::clamp((location.y() - plateInView.top()) / std::max(plateInView.height(), 1.0), 0.0, 1.0);
    return CanvasScreenPlate::capturePointFromCanvasCrop(u, v, m_mergedTransform);
}

QPointF ZoomPreviewGeometry::focusCapturePoint(const VelotrineProject* project, double seconds, const ZoomBlock* zoom,
    const QPointF& target, double strength, const std::optional<QPointF>& liveTarget) const
{
    if (liveTarget)
        return *liveTarget;
    if (!zoom || !zoom->followCursor || !project)
        return target;
    const double progress = ZoomLayout::progress(seconds, *zoom);
    const double mix = ZoomLayout::focusMix(seconds, *zoom, progress);
    const QPointF base(0.5 + mix * (zoom->targetX - 0.5), 0.5 + mix * (zoom->targetY - 0.5));
    // Early in the entry the view still looks at the base point, and turns to the pointer
    // as the zoom comes in.
    double lock = 1;
    const double start = zoom->range.start.seconds;
    if (start < zoom->range.end.seconds && seconds < start + ZoomLayout::effectiveTransitionDurations(*zoom).entry)
        lock = std::min(progress, 1.0);
    const ZoomLayout::PlateContext context { m_plate.width(), m_plate.height(), m_mergedTransform,
        aspectRatioOf(m_captureAspect) };
    const std::optional<QPointF> followed = ZoomLayout::followCapturePoint(seconds, *zoom, project->interactions,
        ZoomPreviewSource::screenClipCandidates(*project), project->cursor, project->smartZoom.panSpeed,
        project->smartZoom.safeZoneFraction, context, magnification(seconds, zoom, strength), lock);
    return followed.value_or(base);
}

} // namespace velotrine
