#include "Features/Export/ExportLayerPainters.h"

namespace velotrine::ExportFrameRenderer {

void drawOverlaysHook(QPainter&, double, const ExportRenderSnapshot&, const QSizeF&, TrackKind) { }

void drawVideoOverlaysHook(
    QPainter&, double, const ExportRenderSnapshot&, const QSizeF&, TrackKind, const OverlayFrames&)
{
}

void drawCameraOverlaysHook(QPainter&, double, const ExportRenderSnapshot&, const QSizeF&, const OverlayFrames&) { }

void drawShapeOverlaysHook(QPainter&, double, const ExportRenderSnapshot&, const QSizeF&, TrackKind) { }

void drawTextOverlaysHook(QPainter&, double, const ExportRenderSnapshot&, const QSizeF&, TrackKind) { }

void drawKeyDisplayHook(QPainter&, double, const ExportRenderSnapshot&, const QSizeF&) { }

void drawCursorHook(QPainter&, double, const ExportRenderSnapshot&, const ZoomLayout::Frame&,
    const CanvasPresentationLayout::Result&, const QSizeF&)
{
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
