#include "Render/Layers/ExportLayerPainters.h"

#include "Render/Cursor/ExportCursorPainter.h"
#include "Render/Frame/TrackLayerOrder.h"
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
    const OverlayFrames& frames, bool videoAndWebcam, const std::function<void()>& drawScreenPlate)
{
    // An order without the screen lane still shows the plate, at the back.
    if (drawScreenPlate && !snapshot.visualStackOrder.contains(TrackKind::screen))
        drawScreenPlate();
    for (auto entry = snapshot.visualStackOrder.crbegin(); entry != snapshot.visualStackOrder.crend(); ++entry) {
        const TrackKind track = *entry;
        for (const FrameLayerKind kind : trackLayerKinds(track)) {
            switch (kind) {
            case FrameLayerKind::screenPlate:
                if (drawScreenPlate)
                    drawScreenPlate();
                break;
            case FrameLayerKind::image:
                drawOverlaysHook(painter, time, snapshot, size, track);
                break;
            case FrameLayerKind::video:
                if (videoAndWebcam)
                    drawVideoOverlaysHook(painter, time, snapshot, size, track, frames);
                break;
            case FrameLayerKind::webcam:
                if (videoAndWebcam)
                    drawCameraOverlaysHook(painter, time, snapshot, size, frames);
                break;
            case FrameLayerKind::shape:
                drawShapeOverlaysHook(painter, time, snapshot, size, track);
                break;
            case FrameLayerKind::text:
                drawTextOverlaysHook(painter, time, snapshot, size, track);
                break;
            case FrameLayerKind::keyDisplay:
                drawKeyDisplayHook(painter, time, snapshot, size);
                break;
            default: // a group has no pixels of its own
                break;
            }
        }
    }
}

} // namespace velotrine::ExportFrameRenderer
