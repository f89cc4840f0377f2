#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine {

// The screen plate's pose and where its screen content lies, for the plate's drawing, the
// zoom camera and the editors that place the plate. Canvas points, y down; fractions 0...1.
// Pure and total; any thread.
namespace CanvasScreenPlate {

// Each of |x - 0.5|, |y - 0.5|, |width - 1| and |height - 1| below 0.012.
bool isFullCanvasFrame(const LayerTransform& transform);

// The plate's pose at a timeline time: the clip's transform sampled through its keyframes at
// the clip-local time. While no keyframe moves the frame off the full canvas, the frame is
// the clip's own (exactly the full canvas when that is within tolerance of it), so such
// keyframes animate only rotation, tilt, opacity and the rest.
LayerTransform plateFrameTransform(const TimelineClip& clip, double seconds);

// The transform with the layout's canvas crop merged in: each crop edge at least the
// layout's on that side.
LayerTransform mergedContentTransform(const LayerTransform& transform, const CanvasPresentationLayout::Result& layout);

// The content transform the zoom camera works in. With screenRect, canvasSize and canvas all
// given: the plate's pose at the time (identity without a clip), placed on the (scaled)
// screen rect when both it and the clip keep the full-canvas frame; otherwise the identity
// or the clip's sampled pose as it is. The layout's crop is merged in.
LayerTransform zoomContentTransform(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const std::optional<QRectF>& screenRect,
    const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas);

// The part of a plate of plateSize covered by the visible (cropped) screen content, as
// fractions of the plate: the camera's window stays inside it.
ZoomLayout::ContentBounds zoomContentBounds(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const QSizeF& plateSize, double mediaAspect,
    const std::optional<QRectF>& screenRect, const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas);

// The plate geometry the camera maps capture points through (sizes at least 1, aspect at
// least 0.05).
ZoomLayout::PlateContext zoomPlateContext(const TimelineClip* clip, double seconds,
    const CanvasPresentationLayout::Result& layout, const QSizeF& plateSize, double mediaAspect,
    const std::optional<QRectF>& screenRect, const std::optional<QSizeF>& canvasSize, const CanvasSettings* canvas);

// The layout's screenRect shrunk about its centre by max(screenScale, 0.5) on a polished
// canvas whose screenScale is below 0.999; screenRect itself otherwise.
QRectF scaledScreenRect(const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas);

// The canvas rect of the screen plate: the scaled screen rect without a clip, or when both
// the pose (plateFrameTransform) and the clip's own transform are the full-canvas frame; else
// the pose's frame. The preview and the export place the plate by this one rule.
QRectF plateRect(const std::optional<TimelineClip>& activeClip, double time, const QSizeF& canvasSize,
    const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas);

// The plate's drop shadow: present on a polished canvas whose shadowOpacity exceeds 0.01,
// with footage shown, while the plate clips its content or the zoom is at most 1.001 (a
// zoomed plate that does not clip casts none). Radius and offset are the layout's, scaled
// from the screen rect to the plate (w and h); the pad is max(1.35 x radius, |offset|) + 6
// points when present, else 0.
struct PlateShadow {
    bool present = false;
    double radius = 0;
    double offsetY = 0;
    double pad = 0;
};
PlateShadow plateShadow(const CanvasSettings& canvas, const CanvasPresentationLayout::Result& layout,
    const QSizeF& plateSize, double zoomScale, bool clipsToBounds, bool showFootage = true);

} // namespace CanvasScreenPlate

} // namespace velotrine
