#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace velotrine::ExportFrameRenderer {

// What every export frame computes before drawing: the active screen clip, where the screen
// content sits, the plate's rectangle and the composed zoom camera. Pure functions of the
// snapshot and the time; any thread, nothing cached.

// The screen clip that owns the time: of the screen clips visible through their groups, the
// preview's active clip of each lane (OverlayPlaybackSlot), the first of them.
std::optional<TimelineClip> activeScreenClip(double time, const ExportRenderSnapshot& snapshot);

// The presentation layout of a canvas drawn at canvasSize (origin top-left) for media of the
// given aspect (width and height in pixels).
CanvasPresentationLayout::Result presentationLayout(
    const CanvasSettings& canvas, const QSizeF& canvasSize, const QSizeF& mediaAspect);

// The layout's screenRect shrunk about its centre by max(screenScale, 0.5) on a polished
// canvas whose screenScale is below 0.999; screenRect itself otherwise.
QRectF scaledScreenRect(const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas);

// The canvas rect of the screen plate: the scaled screen rect without a clip, or when both
// the pose (CanvasScreenPlate::plateFrameTransform) and the clip's own transform are the
// full-canvas frame; else the pose's frame.
QRectF plateRect(const std::optional<TimelineClip>& activeClip, double time, const QSizeF& canvasSize,
    const CanvasPresentationLayout::Result& layout, const CanvasSettings& canvas);

// The zoom camera of the frame for the plate as placed at snapshot.renderSize (the canvas's
// nominal size when that is not larger than 1 x 1). It follows the one active screen clip.
ZoomLayout::Frame composedZoomFrame(double time, const ExportRenderSnapshot& snapshot);

} // namespace velotrine::ExportFrameRenderer
