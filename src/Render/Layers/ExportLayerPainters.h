#pragma once

#include "Core/Models/TrackKind.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QPainter>
#include <QSizeF>

#include <functional>

namespace velotrine::ExportFrameRenderer {

// The layer painters of the visual stack, each drawing the active items of one lane in their
// pose into a painter whose user space is output pixels, y down. These entry points are the
// hooks both render paths call in stack order; each hands over to its painter
// (ExportImageOverlayPainter.h and its siblings). Any thread.
void drawOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
void drawVideoOverlaysHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, TrackKind track, const OverlayFrames& overlayFrames);
void drawCameraOverlaysHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames);
void drawShapeOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
void drawTextOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
void drawKeyDisplayHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize);
// The enhanced cursor, the last thing drawn: it follows the plate through placement, crop,
// mask and zoom.
void drawCursorHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const ZoomLayout::Frame& zoom,
    const CanvasPresentationLayout::Result& layout, const QSizeF& canvasSize);

// Which lane draws what, back to front: the snapshot's visualStackOrder from its last entry
// to its first, each lane the kinds trackLayerKinds (TrackLayerOrder.h) gives it. `videoAndWebcam` false leaves out the
// video and webcam painters (the fast path never reaches them: it declines frames with such items).
// `drawScreenPlate`, when set, draws the screen plate; it is called at the screen lane's place
// in the order, as the editor's canvas stacks it (at the back when the order has no screen
// lane), so a plate moved up covers the lanes below it.
void drawVisualStack(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const OverlayFrames& overlayFrames, bool videoAndWebcam, const std::function<void()>& drawScreenPlate);

} // namespace velotrine::ExportFrameRenderer
