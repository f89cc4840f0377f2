#include "Render/Frame/FrameRenderer.h"

#include "Core/Utilities/VelotrineError.h"
#include "Render/Frame/ExportCpuRenderer.h"
#include "Render/Layers/ExportLayerPainters.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine::FrameRenderer {

namespace {

const QString kAllocationFailure = QStringLiteral("Export compositor could not allocate frame");

// The overlay list: the video pictures, then the webcam items.
template <typename Visit> void forEachOverlayItem(const ExportRenderSnapshot& snapshot, Visit&& visit)
{
    for (const CameraExportItem& item : snapshot.videoOverlays)
        visit(item);
    for (const CameraExportItem& item : snapshot.cameraOverlays)
        visit(item);
}

bool isOverlayTrack(const ExportRenderSnapshot& snapshot, int trackID)
{
    bool found = false;
    forEachOverlayItem(snapshot, [&](const CameraExportItem& item) {
        found = found || (item.compositionTrackID != 0 && item.compositionTrackID == trackID);
    });
    return found;
}

const QImage* screenSource(const FrameRequest& request, const ExportRenderSnapshot& snapshot)
{
    if (const CompositionSourceFrame* own = request.frame(snapshot.sourceTrackID); own && !own->image.isNull())
        return &own->image;
    for (const CompositionSourceFrame& frame : request.sourceFrames) {
        if (frame.trackId != snapshot.sourceTrackID && !isOverlayTrack(snapshot, frame.trackId)
            && !frame.image.isNull())
            return &frame.image;
    }
    return nullptr;
}

ExportFrameRenderer::OverlayFrames overlayFrames(const FrameRequest& request, const ExportRenderSnapshot& snapshot)
{
    ExportFrameRenderer::OverlayFrames frames;
    forEachOverlayItem(snapshot, [&](const CameraExportItem& item) {
        if (item.compositionTrackID == 0 || frames.contains(item.compositionTrackID))
            return;
        const CompositionSourceFrame* found = request.frame(item.compositionTrackID);
        if (!found || found->image.isNull())
            return;
        if (std::optional<QImage> picture
            = VideoFrameOrientation::orientedImage(found->image, item.preferredTransform, snapshot.maxSourceEdge))
            frames.insert(item.compositionTrackID, *picture);
    });
    return frames;
}

template <typename Item> void keepOnly(QList<Item>& items, const auto& keep)
{
    items.removeIf([&](const Item& item) { return !keep(item.clipID); });
}

// The snapshot with only the layers `keep` accepts (by clip id).
ExportRenderSnapshot filtered(const ExportRenderSnapshot& snapshot, const auto& keep)
{
    ExportRenderSnapshot copy = snapshot;
    copy.screenClips.removeIf([&](const TimelineClip& clip) { return !keep(clip.id); });
    keepOnly(copy.overlays, keep);
    keepOnly(copy.cameraOverlays, keep);
    keepOnly(copy.videoOverlays, keep);
    keepOnly(copy.textOverlays, keep);
    keepOnly(copy.shapeOverlays, keep);
    return copy;
}

// A ghost: the layer alone at its own time, laid over the frame at its opacity.
void drawGhost(QImage& destination, const FrameGhost& ghost, const ExportRenderSnapshot& snapshot,
    const ExportFrameRenderer::OverlayFrames& frames, const QMargins& bleed)
{
    if (!(ghost.opacity > 0.001) || !std::isfinite(ghost.seconds))
        return;
    ExportRenderSnapshot alone = filtered(snapshot, [&](const QUuid& id) { return id == ghost.clipID; });
    alone.screenClips.clear();
    alone.keyDisplay.visible = false;
    alone.drawCursorOverlay = false;
    QImage layer(destination.width() - bleed.left() - bleed.right(),
        destination.height() - bleed.top() - bleed.bottom(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        throw VelotrineError::exportFailed(kAllocationFailure);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        ExportFrameRenderer::drawVisualStack(painter, ghost.seconds, alone, QSizeF(layer.size()), frames, true);
    }
    QPainter painter(&destination);
    painter.setOpacity(std::clamp(ghost.opacity, 0.0, 1.0));
    painter.drawImage(bleed.left(), bleed.top(), layer);
}

} // namespace

QImage destinationFor(const FrameRequest& request)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    QImage destination;
    if (request.allocateDestination) {
        destination = request.allocateDestination();
    } else {
        const QSize size = !request.renderSize.isEmpty()
            ? request.renderSize
            : QSize(std::max(1, int(std::lround(request.snapshot->renderSize.width()))),
                std::max(1, int(std::lround(request.snapshot->renderSize.height()))));
        destination = QImage(size.grownBy(request.bleed), QImage::Format_ARGB32_Premultiplied);
    }
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied
        || destination.width() <= request.bleed.left() + request.bleed.right()
        || destination.height() <= request.bleed.top() + request.bleed.bottom())
        throw VelotrineError::exportFailed(kAllocationFailure);
    return destination;
}

bool renderInto(const FrameRequest& request, QImage& destination)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    const double time = std::isfinite(request.compositionSeconds) ? request.compositionSeconds : 0.0;

    // Editor wishes work on a copy; the export's frames read the shared snapshot as it is.
    std::optional<ExportRenderSnapshot> adjusted;
    if (!request.omittedLayers.isEmpty())
        adjusted = filtered(*request.snapshot, [&](const QUuid& id) { return !request.omittedLayers.contains(id); });
    if (!request.drawCursor && request.snapshot->drawCursorOverlay) {
        if (!adjusted)
            adjusted = *request.snapshot;
        adjusted->drawCursorOverlay = false;
    }
    const ExportRenderSnapshot& snapshot = adjusted ? *adjusted : *request.snapshot;

    const QImage* source = screenSource(request, snapshot);
    // The fast path draws the export's frame: no editor stack, band or canvas clip.
    const bool framed = request.layers || !request.bleed.isNull() || request.canvasFrameCornerRadius;
    bool fast = request.path == FramePath::any && !framed
        && ExportFrameRenderer::renderFastPlate(source, destination, time, snapshot, request.camera);
    ExportFrameRenderer::OverlayFrames frames;
    if (!fast || !request.ghosts.isEmpty())
        frames = overlayFrames(request, snapshot);
    if (!fast) {
        const ExportFrameRenderer::LayerStackPlan stack { request.layers ? &*request.layers : nullptr, request.drawLog,
            request.onPictureArrived ? &request.onPictureArrived : nullptr, request.transparentCheckerboardSquare,
            request.compoundEditGroupID, request.bleed, request.canvasFrameCornerRadius };
        ExportFrameRenderer::renderCPU(source, destination, time, snapshot, frames, request.camera, &stack);
    }
    for (const FrameGhost& ghost : request.ghosts)
        drawGhost(destination, ghost, *request.snapshot, frames, request.bleed);
    return fast;
}

QImage render(const FrameRequest& request)
{
    QImage destination = destinationFor(request);
    renderInto(request, destination);
    return destination;
}

} // namespace velotrine::FrameRenderer
