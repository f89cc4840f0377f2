#include "Render/Frame/FrameLayerStack.h"

#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportKeyDisplayPainter.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"
#include "Render/Layers/ExportTextOverlayPainter.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"
#include "Render/Layers/KeptPictures.h"

#include <QTransform>

namespace velotrine::ExportFrameRenderer {

namespace {

// The first item of the clip: at its place, when the snapshot's positions place its lists.
template <typename Item>
const Item* findItem(const QList<Item>& items, const QUuid& clipID, std::optional<qsizetype> place)
{
    if (place)
        return *place >= 0 && *place < items.size() && items[*place].clipID == clipID ? &items[*place] : nullptr;
    for (const Item& item : items) {
        if (item.clipID == clipID)
            return &item;
    }
    return nullptr;
}

// A layer that draws only inside `device` draws on none of the rows.
bool missesRows(const QRegion& rows, const QRect& device)
{
    const QRect band = rows.boundingRect();
    return !rows.intersects(QRect(band.left(), device.top(), band.width(), device.height()));
}

} // namespace

void drawLayerStack(QPainter& painter, const LayerStackPlan& plan, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const OverlayFrames& overlayFrames, const StackPlatePainters& plates,
    const StackSpan& span)
{
    if (!plan.layers)
        return;
    std::optional<QRegion> rows;
    std::optional<KeptPictures::KeptFromFirstDrawing> keptFirstTime;
    const bool placed = snapshot.clipPositions.placesItemsOf(snapshot);
    for (qsizetype index = 0; index < plan.layers->size(); ++index) {
        const FrameLayer& layer = plan.layers->at(index);
        const ClipPositions::Places places
            = placed ? snapshot.clipPositions.places(layer.clipID) : ClipPositions::Places();
        const auto at = [&](qsizetype place) { return placed ? std::optional<qsizetype>(place) : std::nullopt; };
        if (plan.log)
            plan.log->append({ layer.kind, layer.clipID });
        if (index < span.first)
            continue;
        if (span.keep && span.keepBelow == index)
            span.keep();
        if (span.enterUpper && span.upperFrom == index) {
            rows = span.enterUpper();
            // Drawn again on the next steps, these layers keep their pictures from now.
            keptFirstTime.emplace();
        }
        if (rows && rows->isEmpty())
            continue;
        // Pixels off the rows are never shown, so the rows clip only to save drawing: whole
        // rows, where each drawn pixel sees the spans of a whole drawing. Shapes draw unclipped,
        // as their kept strokes need, once their reach meets the rows.
        const bool clipsRows = rows && layer.kind != FrameLayerKind::shape;
        if (clipsRows) {
            painter.save();
            const QTransform world = painter.worldTransform();
            painter.resetTransform();
            painter.setClipRegion(*rows, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            painter.setWorldTransform(world);
        }
        LayerDrawOptions options { layer.opacity, layer.backdrop, layer.maskSourceShown, plan.pictureArrived,
            plan.compoundEditGroupID };
        options.privacyMark = layer.privacyMark;
        options.motionHeld = layer.motionHeld;
        options.selectionBackdrop = layer.selectionBackdrop;
        options.playing = plan.readsAhead;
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
            if (const OverlayExportItem* item = findItem(snapshot.overlays, layer.clipID, at(places.image)))
                drawOverlayItem(painter, t, snapshot, canvasSize, *item, options);
            break;
        case FrameLayerKind::video:
            if (const CameraExportItem* item = findItem(snapshot.videoOverlays, layer.clipID, at(places.video)))
                drawVideoOverlayItem(painter, t, snapshot, canvasSize, *item, overlayFrames, options);
            break;
        case FrameLayerKind::webcam:
            if (const CameraExportItem* item = findItem(snapshot.cameraOverlays, layer.clipID, at(places.camera)))
                drawCameraItem(painter, t, snapshot, canvasSize, *item, overlayFrames, options);
            break;
        case FrameLayerKind::text:
            if (const TextExportItem* item = findItem(snapshot.textOverlays, layer.clipID, at(places.text)))
                drawTextItem(painter, t, snapshot, canvasSize, *item, options);
            break;
        case FrameLayerKind::shape:
            if (const ShapeExportItem* item = findItem(snapshot.shapeOverlays, layer.clipID, at(places.shape))) {
                if (rows) {
                    const std::optional<QRectF> reach = shapeItemReach(t, snapshot, canvasSize, *item);
                    const std::optional<QRect> device = reach
                        ? std::optional(painter.deviceTransform().mapRect(*reach).toAlignedRect())
                        : std::nullopt;
                    if (device && missesRows(*rows, *device))
                        break;
                    if (span.drewBeyondRows)
                        span.drewBeyondRows(device);
                }
                drawShapeItem(painter, t, snapshot, canvasSize, *item, options);
            }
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
        if (clipsRows)
            painter.restore();
    }
}

} // namespace velotrine::ExportFrameRenderer
