#include "Render/Frame/FrameLayerStack.h"

#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"
#include "Render/Layers/ExportTextOverlayPainter.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"

namespace velotrine::ExportFrameRenderer {

namespace {

template <typename Item> const Item* findItem(const QList<Item>& items, const QUuid& clipID)
{
    for (const Item& item : items) {
        if (item.clipID == clipID)
            return &item;
    }
    return nullptr;
}

} // namespace

void drawLayerStack(QPainter& painter, const LayerStackPlan& plan, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames, const StackPlatePainters& plates,
    const StackSpan& span)
{
    if (!plan.layers)
        return;
    for (qsizetype index = 0; index < plan.layers->size(); ++index) {
        const FrameLayer& layer = plan.layers->at(index);
        if (plan.log)
            plan.log->append({ layer.kind, layer.clipID });
        if (index < span.first)
            continue;
        if (span.keep && span.keepBelow == index)
            span.keep();
        LayerDrawOptions options { layer.opacity, layer.backdrop, layer.maskSourceShown, plan.pictureArrived,
            plan.compoundEditGroupID };
        options.privacyMark = layer.privacyMark;
        options.motionHeld = layer.motionHeld;
        options.selectionBackdrop = layer.selectionBackdrop;
        if (!layer.stillPath.isEmpty())
            options.stillLayer = &layer;
        const double t = layer.seconds;
        switch (layer.kind) {
        case FrameLayerKind::screenPlate:
        case FrameLayerKind::fallbackPlate:
            if (plates.plate)
                plates.plate(layer);
            break;
        case FrameLayerKind::pointer:
            if (plates.pointer)
                plates.pointer(layer);
            break;
        case FrameLayerKind::image:
            if (const OverlayExportItem* item = findItem(snapshot.overlays, layer.clipID))
                drawOverlayItem(painter, t, snapshot, canvasSize, *item, options);
            break;
        case FrameLayerKind::video:
            if (const CameraExportItem* item = findItem(snapshot.videoOverlays, layer.clipID))
                drawVideoOverlayItem(painter, t, snapshot, canvasSize, *item, overlayFrames, options);
            break;
        case FrameLayerKind::webcam:
            if (const CameraExportItem* item = findItem(snapshot.cameraOverlays, layer.clipID))
                drawCameraItem(painter, t, snapshot, canvasSize, *item, overlayFrames, options);
            break;
        case FrameLayerKind::text:
            if (const TextExportItem* item = findItem(snapshot.textOverlays, layer.clipID))
                drawTextItem(painter, t, snapshot, canvasSize, *item, options);
            break;
        case FrameLayerKind::shape:
            if (const ShapeExportItem* item = findItem(snapshot.shapeOverlays, layer.clipID))
                drawShapeItem(painter, t, snapshot, canvasSize, *item, options);
            break;
        case FrameLayerKind::keyDisplay:
            drawKeyDisplay(painter, t, snapshot, canvasSize);
            break;
        case FrameLayerKind::videoStill:
            drawVideoStill(painter, snapshot, canvasSize, layer, options);
            break;
        case FrameLayerKind::group:
            break;
        }
    }
}

} // namespace velotrine::ExportFrameRenderer
