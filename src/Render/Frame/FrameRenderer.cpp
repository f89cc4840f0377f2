#include "Render/Frame/FrameRenderer.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/PaintPathReads.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/LargePagedImage.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameLayerStack.h"
#include "Render/Frame/FramePixels.h"
#include "Render/Frame/RestingBottom.h"
#include "Render/Layers/ExportLayerPainters.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <exception>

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

// A group's picture at the layer's time: its members at any depth as the lanes draw them
// (each cut and faded by its groups as posed then), flattened, then faded as one. Their videos
// show their own frames of that time, not the player's of the playhead; no key chips.
void drawGroupPicture(
    QPainter& painter, const ExportRenderSnapshot& snapshot, const QSizeF& size, const FrameLayer& layer)
{
    QSet<QUuid> members;
    for (const TimelineClip& member : CompoundLayer::descendants(layer.clipID, snapshot.timelineClips))
        members.insert(member.id);
    if (members.isEmpty() || !(layer.opacity > 0))
        return;
    ExportRenderSnapshot only = filtered(snapshot, [&](const QUuid& id) { return members.contains(id); });
    only.keyDisplay.visible = false;
    const QPaintDevice* device = painter.device();
    QImage picture(device->width(), device->height(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    {
        QPainter flat(&picture);
        flat.setTransform(painter.transform());
        ExportFrameRenderer::drawVisualStack(flat, layer.seconds, only, size, {}, true, {});
    }
    painter.save();
    painter.resetTransform();
    painter.setOpacity(std::min(layer.opacity, 1.0));
    painter.drawImage(0, 0, picture);
    painter.restore();
}

// The ghosts over the finished frame, through the explicit stack's painters (a group as the
// picture of its members): over the band, inside the canvas frame's clip.
void drawGhosts(QImage& destination, const FrameRequest& request, const ExportFrameRenderer::OverlayFrames& frames)
{
    const QMargins& bleed = request.bleed;
    const QSizeF size = ExportFrameRenderer::canvasSizeWithin(destination.size(), bleed);
    QPainter painter(&destination);
    painter.translate(bleed.left(), bleed.top());
    if (request.canvasFrameCornerRadius) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(
            roundedRectPath(QRectF(QPointF(0, 0), size), std::max(*request.canvasFrameCornerRadius, 0.0)));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    ExportFrameRenderer::LayerStackPlan plan;
    plan.pictureArrived = request.onPictureArrived ? &request.onPictureArrived : nullptr;
    plan.compoundEditGroupID = request.compoundEditGroupID;
    for (const FrameLayer& ghost : request.ghosts) {
        if (ghost.kind == FrameLayerKind::group) {
            drawGroupPicture(painter, *request.snapshot, size, ghost);
            continue;
        }
        const QList<FrameLayer> one { ghost };
        plan.layers = &one;
        ExportFrameRenderer::drawLayerStack(painter, plan, *request.snapshot, size, frames, {});
    }
}

QSize ownDestinationSize(const FrameRequest& request)
{
    const QSize size = !request.renderSize.isEmpty()
        ? request.renderSize
        : QSize(std::max(1, int(std::lround(request.snapshot->renderSize.width()))),
            std::max(1, int(std::lround(request.snapshot->renderSize.height()))));
    return size.grownBy(request.bleed);
}

void checkDestination(const FrameRequest& request, const QImage& destination)
{
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied
        || destination.width() <= request.bleed.left() + request.bleed.right()
        || destination.height() <= request.bleed.top() + request.bleed.bottom())
        throw VelotrineError::exportFailed(kAllocationFailure);
}

// Runs `draw` on a thread of the global pool, which Qt's raster engine does not split its
// draws from, with the caller's picture caches, and hands back its result or its exception;
// `meanwhile` runs here while it draws.
bool drawnOnOnePoolThread(const std::function<bool()>& draw, const std::function<void()>& meanwhile)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        if (meanwhile)
            meanwhile();
        return draw();
    }
    bool drewFast = false;
    std::exception_ptr failure;
    QSemaphore done;
    ExportFrameRenderer::FrameCacheSet* caches = ExportFrameRenderer::FrameCacheScope::current();
    // A reserved thread starts at once, however busy the pool is.
    pool->reserveThread();
    pool->startOnReservedThread([&] {
        const ExportFrameRenderer::FrameCacheScope scope(caches);
        // Alone on its thread, the frame's large smooth draws may take the pool's other threads.
        const SmoothScaledDraw::RowSplitScope splits;
        try {
            drewFast = draw();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            done.acquire(); // the drawing holds this frame's locals
            throw;
        }
    }
    done.acquire();
    if (failure)
        std::rethrow_exception(failure);
    return drewFast;
}

bool renderHere(const FrameRequest& request, QImage& destination, const std::optional<QRect>& held = std::nullopt);

// Where the frame just drawn holds pixels: the canvas, and what its band holds besides.
FrameContent contentOf(const FrameRequest& request, const QImage& frame)
{
    const QRect bounds = request.bleed.isNull()
        ? frame.rect()
        : ExportFrameRenderer::nonZeroBounds(frame, frame.rect().marginsRemoved(request.bleed));
    return { bounds, frame.cacheKey() };
}

// renderInto, with the pixels of `destination` beyond `held` taken as clear and, given
// `content`, the drawn frame's content noted there on the drawing thread.
bool renderNoting(const FrameRequest& request, QImage& destination, const std::optional<QRect>& held,
    FrameContent* content, const std::function<void()>& meanwhile)
{
    const auto draw = [&] {
        const bool fast = renderHere(request, destination, held);
        if (content)
            *content = contentOf(request, destination);
        return fast;
    };
    if (request.drawOnOnePoolThread)
        return drawnOnOnePoolThread(draw, meanwhile);
    if (meanwhile)
        meanwhile();
    return draw();
}

void reuse(const FrameRequest& request, QImage& previous, FrameContent* content, const std::function<void()>& meanwhile)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    // A copy held elsewhere (a grab, a test) keeps its pixels: the frame goes to a new image.
    const bool reusable = !request.allocateDestination && previous.isDetached()
        && previous.format() == QImage::Format_ARGB32_Premultiplied && previous.size() == ownDestinationSize(request);
    if (!reusable) {
        previous = QImage();
        previous = destinationFor(request);
    }
    checkDestination(request, previous);
    std::optional<QRect> held;
    if (content) {
        if (reusable)
            held = content->of(previous);
        *content = {};
    }
    try {
        renderNoting(request, previous, held, content, meanwhile);
    } catch (...) {
        previous = QImage();
        throw;
    }
}

// A stack's frames below its changed layers are kept when every picture of the request is
// named by its image (a picture still to convert is not).
void keepLowerLayers(ExportFrameRenderer::LayerStackPlan& stack, const FrameRequest& request,
    const std::shared_ptr<const ExportRenderSnapshot>& drawn)
{
    QList<std::pair<int, qint64>> pictures;
    for (const CompositionSourceFrame& frame : request.sourceFrames) {
        if (frame.pending)
            return;
        pictures.append({ frame.trackId, frame.image.cacheKey() });
    }
    std::sort(pictures.begin(), pictures.end());
    stack.keptSnapshot = drawn;
    stack.pictures = std::move(pictures);
    stack.anticipatedLayers = request.anticipatedLayers;
}

} // namespace

QImage destinationFor(const FrameRequest& request)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    QImage destination = request.allocateDestination
        ? request.allocateDestination()
        : largePagedImage(ownDestinationSize(request), QImage::Format_ARGB32_Premultiplied);
    checkDestination(request, destination);
    return destination;
}

void renderReusing(const FrameRequest& request, QImage& previous, const std::function<void()>& meanwhile)
{
    reuse(request, previous, nullptr, meanwhile);
}

void renderReusing(
    const FrameRequest& request, QImage& previous, FrameContent& content, const std::function<void()>& meanwhile)
{
    reuse(request, previous, &content, meanwhile);
}

std::optional<QRect> FrameContent::of(const QImage& frame) const
{
    if (imageKey == 0 || frame.cacheKey() != imageKey)
        return std::nullopt;
    return bounds;
}

bool renderInto(const FrameRequest& request, QImage& destination, const std::function<void()>& meanwhile)
{
    return renderNoting(request, destination, std::nullopt, nullptr, meanwhile);
}

namespace {

bool renderHere(const FrameRequest& request, QImage& destination, const std::optional<QRect>& held)
{
    if (!request.snapshot)
        throw VelotrineError::exportFailed(kAllocationFailure);
    // The editor's canvas reads its pictures later; a blocking read here would be a stall.
    std::optional<PaintPathReads::Scope> canvasPaint;
    if (request.layers && request.onPictureArrived)
        canvasPaint.emplace();
    const double time = std::isfinite(request.compositionSeconds) ? request.compositionSeconds : 0.0;

    // Editor wishes work on a copy; the export's frames read the shared snapshot as it is.
    std::shared_ptr<const ExportRenderSnapshot> drawn = request.snapshot;
    const bool hidesCursor = !request.drawCursor && request.snapshot->drawCursorOverlay;
    if (!request.omittedLayers.isEmpty() || hidesCursor) {
        auto adjusted = std::make_shared<ExportRenderSnapshot>(request.omittedLayers.isEmpty()
                ? *request.snapshot
                : filtered(*request.snapshot, [&](const QUuid& id) { return !request.omittedLayers.contains(id); }));
        if (hidesCursor)
            adjusted->drawCursorOverlay = false;
        drawn = std::move(adjusted);
    }
    const ExportRenderSnapshot& snapshot = *drawn;

    const QImage* source = screenSource(request, snapshot);
    std::optional<ZoomLayout::Frame> camera = request.camera;
    if (request.suppressZoomMotionBlur) {
        ZoomLayout::Frame sharp = camera ? *camera : ExportFrameRenderer::composedZoomFrame(time, snapshot);
        sharp.motionBlur = 0;
        camera = sharp;
    }
    // The fast path draws the export's frame: no editor stack, band, canvas clip or on-screen
    // background.
    const bool framed = request.layers || !request.bleed.isNull() || request.canvasFrameCornerRadius
        || request.backgroundLook != GradientLook::exported;
    bool fast = request.path == FramePath::any && !framed
        && ExportFrameRenderer::renderFastPlate(source, destination, time, snapshot, camera);
    ExportFrameRenderer::OverlayFrames frames;
    if (!fast || !request.ghosts.isEmpty())
        frames = overlayFrames(request, snapshot);
    if (!fast) {
        ExportFrameRenderer::LayerStackPlan stack { request.layers ? &*request.layers : nullptr, request.drawLog,
            request.onPictureArrived ? &request.onPictureArrived : nullptr, request.transparentCheckerboardSquare,
            request.compoundEditGroupID, request.bleed, request.canvasFrameCornerRadius, request.backgroundLook,
            request.isPlaying, held };
        if (request.layers)
            keepLowerLayers(stack, request, drawn);
        // Ghosts draw over the frame after it: what it holds is not the drawing's to say.
        if (request.ghosts.isEmpty())
            stack.underlayNote = request.underlayNote;
        stack.restingBottom = request.restingBottom.get();
        ExportFrameRenderer::renderCPU(source, destination, time, snapshot, frames, camera, &stack);
    }
    if (!request.ghosts.isEmpty())
        drawGhosts(destination, request, frames);
    return fast;
}

} // namespace

QImage render(const FrameRequest& request)
{
    QImage destination = destinationFor(request);
    renderInto(request, destination);
    return destination;
}

std::shared_ptr<ExportFrameRenderer::RestingBottom> makeRestingBottom()
{
    return std::make_shared<ExportFrameRenderer::RestingBottom>();
}

} // namespace velotrine::FrameRenderer
