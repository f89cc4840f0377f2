#include "Render/Layers/ExportLayerPainters.h"

#include "Render/Cursor/ExportCursorPainter.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"
#include "Render/Layers/ExportTextOverlayPainter.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"

namespace velotrine::ExportFrameRenderer {

void drawOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    drawOverlays(painter, time, snapshot, canvasSize, track);
}

void drawVideoOverlaysHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, TrackKind track, const OverlayFrames& overlayFrames)
{
    drawVideoOverlays(painter, time, snapshot, canvasSize, track, overlayFrames);
}

void drawCameraOverlaysHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames)
{
    drawCameraOverlays(painter, time, snapshot, canvasSize, overlayFrames);
}

void drawShapeOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    drawShapeOverlays(painter, time, snapshot, canvasSize, track);
}

void drawTextOverlaysHook(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    drawTextOverlays(painter, time, snapshot, canvasSize, track);
}

void drawKeyDisplayHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize)
{
    drawKeyDisplay(painter, time, snapshot, canvasSize);
}

void drawCursorHook(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const ZoomLayout::Frame& zoom,
    const CanvasPresentationLayout::Result& layout, const QSizeF& canvasSize)
{
    drawCursorAboveOverlays(painter, time, snapshot, zoom, layout, canvasSize);
}

void drawVisualStack(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& size,
    const OverlayFrames& frames, bool videoAndWebcam)
{
    for (auto entry = snapshot.visualStackOrder.crbegin(); entry != snapshot.visualStackOrder.crend(); ++entry) {
        switch (*entry) {
        case TrackKind::screen:
        case TrackKind::broll:
            if (videoAndWebcam)
                drawVideoOverlaysHook(painter, time, snapshot, size, *entry, frames);
            drawOverlaysHook(painter, time, snapshot, size, *entry);
            break;
        case TrackKind::camera:
            if (videoAndWebcam)
                drawCameraOverlaysHook(painter, time, snapshot, size, frames);
            drawOverlaysHook(painter, time, snapshot, size, TrackKind::camera);
            break;
        case TrackKind::images:
            drawOverlaysHook(painter, time, snapshot, size, TrackKind::images);
            drawShapeOverlaysHook(painter, time, snapshot, size, TrackKind::images);
            break;
        case TrackKind::overlays:
            drawOverlaysHook(painter, time, snapshot, size, TrackKind::overlays);
            drawShapeOverlaysHook(painter, time, snapshot, size, TrackKind::overlays);
            drawTextOverlaysHook(painter, time, snapshot, size, TrackKind::overlays);
            break;
        case TrackKind::captions:
            drawTextOverlaysHook(painter, time, snapshot, size, TrackKind::captions);
            break;
        case TrackKind::keyDisplay:
            drawKeyDisplayHook(painter, time, snapshot, size);
            break;
        default:
            break;
        }
    }
}

} // namespace velotrine::ExportFrameRenderer
