#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QMargins>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace velotrine::ExportFrameRenderer {

// What every export frame computes before drawing: the active screen clip, where the screen
// content sits, the plate's rectangle and the composed zoom camera. Pure functions of the
// snapshot and the time; any thread, nothing cached.

// The screen clip that owns the time: of the screen clips visible through their groups, the
// preview's active clip of each lane (OverlayPlaybackSlot), the first of them.
std::optional<TimelineClip> activeScreenClip(double time, const ExportRenderSnapshot& snapshot);

// The canvas a frame's layers are drawn on: the destination less its bleed band, at least a
// point each way.
QSizeF canvasSizeWithin(QSize destination, const QMargins& bleed);

// The presentation layout of a canvas drawn at canvasSize (origin top-left) for media of the
// given aspect (width and height in pixels).
CanvasPresentationLayout::Result presentationLayout(
    const CanvasSettings& canvas, const QSizeF& canvasSize, const QSizeF& mediaAspect);

// The screen plate's rectangle, shared with the preview (CanvasScreenPlateGeometry.h).
using CanvasScreenPlate::plateRect;
using CanvasScreenPlate::scaledScreenRect;

// The zoom camera of the frame for the plate as placed at snapshot.renderSize (the canvas's
// nominal size when that is not larger than 1 x 1). It follows the one active screen clip.
ZoomLayout::Frame composedZoomFrame(double time, const ExportRenderSnapshot& snapshot);

} // namespace velotrine::ExportFrameRenderer
