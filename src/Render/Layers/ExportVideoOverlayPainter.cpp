#include "Render/Layers/ExportVideoOverlayPainter.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/LruCache.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/NewestPictures.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/KeptDrawing.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Layers/PictureKey.h"
#include "Render/Masks/LayerMasks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPolygonF>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace velotrine::ExportFrameRenderer {

namespace {

bool onLane(TrackKind itemTrack, TrackKind lane)
{
    if (lane == TrackKind::screen)
        return itemTrack == TrackKind::screen;
    if (lane == TrackKind::broll)
        return itemTrack != TrackKind::screen;
    return itemTrack == lane;
}

std::optional<QImage> grabCached(const QString& key, const QString& path, double sourceTime)
{
    FrameCache& cache = videoOverlayFrameCache();
    if (std::optional<QImage> cached = cache.get(key))
        return cached;
    std::optional<QImage> frame = grabVideoFrame(path, sourceTime, std::nullopt);
    if (frame)
        cache.insert(key, *frame, imageCost(*frame));
    return frame;
}

// The pose with the canvas's polished corner when its own shape asks for none.
LayerTransform styledPose(const LayerTransform& pose, const QRectF& box, double inheritedRadius)
{
    using Mask = LayerTransform::MaskShape;
    double r = 0;
    switch (pose.maskShape) {
    case Mask::rectangle:
        r = inheritedRadius > 0.5 ? inheritedRadius : 0;
        break;
    case Mask::rounded:
        r = pose.cornerRadius > 0.02 ? LayerFrameStyle::cornerRadius(pose, box.width(), box.height()) : inheritedRadius;
        break;
    case Mask::circle:
        r = std::min(box.width(), box.height()) * 0.5;
        break;
    case Mask::path:
        r = 0;
        break;
    }
    LayerTransform styled = pose;
    if ((pose.maskShape == Mask::rectangle || pose.cornerRadius <= 0.02) && r > 0.5 && pose.maskShape != Mask::path) {
        styled.maskShape = Mask::rounded;
        styled.cornerRadius = r / std::max(std::min(box.width(), box.height()), 1.0);
    }
    return styled;
}

// The picture placed in the posed box by the pose's content fit, clipped to its mask and
// feather, over its frame colour.
void drawPosedPicture(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& pose,
    const LayerTransform& styled, const QImage& picture, const std::optional<QColor>& frameFill)
{
    LayerMotion::drawPosed(
        painter, canvasSize, styled, exportFilterContext(), [&](QPainter& posed, const QRectF& rect) {
            const double aspect = double(picture.width()) / std::max(picture.height(), 1);
            const LayerFrameStyle::ContentLayout content
                = LayerFrameStyle::contentLayout(rect.width(), rect.height(), pose, aspect);
            QPainterPath mask = LayerFrameStyle::maskPath(styled, rect);
            mask.setFillRule(Qt::WindingFill);
            const SoftMaskShape kind = LayerMaskClip::kind(styled, rect.size());
            const QRectF placed(rect.x() + content.offsetX, rect.y() + content.offsetY, content.width, content.height);
            LayerMaskClip::drawClipped(posed, mask, rect, LayerMotion::featherPoints(pose, rect.width(), rect.height()),
                kind, [&](QPainter& clipped) {
                    if (frameFill) {
                        clipped.setRenderHint(QPainter::Antialiasing);
                        clipped.fillPath(mask, *frameFill);
                    }
                    clipped.setRenderHint(QPainter::SmoothPixmapTransform);
                    clipped.drawImage(placed, picture);
                });
        });
}

// drawPosedPicture on the paused canvas, laid on as kept while its frame, pose and look stay
// (the canvas drawn again for an edit elsewhere, a hover, the chrome); a frame colour under
// the picture blends twice, so it draws directly.
void drawPosedPictureKept(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& pose,
    const LayerTransform& styled, const QImage& picture, const std::optional<QColor>& frameFill)
{
    if (frameFill) {
        drawPosedPicture(painter, canvasSize, pose, styled, picture, frameFill);
        return;
    }
    QByteArray key = overlayPoseKey(pose, canvasSize, picture);
    PictureKey::append(key, int(styled.maskShape));
    PictureKey::append(key, styled.cornerRadius);
    drawKept(
        painter, keptOverlays(), key,
        [&](QPainter& into) { drawPosedPicture(into, canvasSize, pose, styled, picture, std::nullopt); },
        posedPictureReach(canvasSize, pose, styled));
}

// The newest picture each overlay clip showed on the canvas, kept while the next one is read
// (a reversed clip steps from still to still instead of blinking) or while its track has no
// frame in yet.
NewestPictures& latestOverlayPictures()
{
    return FrameCacheScope::caches().kept<NewestPictures>(KeptCacheKind::newestOverlays, 64);
}

void rememberOverlayPicture(const QUuid& clipID, const QImage& picture)
{
    latestOverlayPictures().keepOrRecall(clipID.toString(QUuid::WithoutBraces), picture);
}

std::optional<QImage> latestOverlayPicture(const QUuid& clipID)
{
    return latestOverlayPictures().keepOrRecall(clipID.toString(QUuid::WithoutBraces), std::nullopt);
}

// The canvas's graded pictures by the identity of the picture graded (QImage::cacheKey) and
// the look: a frame or still drawn again (a tick between two frames, a paused canvas redrawn,
// a still held) is graded once. A handful covers every overlay and ghost on the canvas.
struct LookedPicture {
    ClipLook look;
    QImage looked;
};

LruCache<qint64, LookedPicture>& lookedPictures()
{
    return FrameCacheScope::caches().kept<LruCache<qint64, LookedPicture>>(KeptCacheKind::gradedOverlays, 16);
}

std::atomic<std::uint64_t> canvasLooksMade { 0 };

// The picture graded by the look; on the canvas (`canvas`) made once per picture and look.
QImage lookedPicture(const QImage& picture, const ClipLook& look, bool canvas)
{
    if (!canvas || isNeutralLook(look) || picture.isNull())
        return applyLook(picture, look);
    LruCache<qint64, LookedPicture>& kept = lookedPictures();
    const qint64 identity = picture.cacheKey();
    if (const std::optional<LookedPicture> found = kept.get(identity); found && found->look == look)
        return found->looked;
    QImage looked = applyLook(picture, look);
    canvasLooksMade.fetch_add(1, std::memory_order_relaxed);
    kept.insert(identity, LookedPicture { look, looked }, imageCost(looked));
    return looked;
}

// Files that gave no still, with their state then: not read again until they change, so an
// overlay whose file does not decode costs its canvas no read per eighth of a second.
struct UndecodableStillFiles {
    std::mutex mutex;
    QHash<QString, FileState> files;
};

UndecodableStillFiles& undecodableStillFiles()
{
    static UndecodableStillFiles undecodable;
    return undecodable;
}

bool playsInComposition(const CameraExportItem& item, const OverlayFrames& overlayFrames)
{
    if (item.compositionTrackID == 0)
        return false;
    const auto frame = overlayFrames.constFind(item.compositionTrackID);
    return frame != overlayFrames.constEnd() && !frame->isNull();
}

// The still for the canvas, read without waiting: the one asked for when it is in, else the
// newest picture this clip showed, else nothing.
std::optional<QImage> overlayStillWithoutWaiting(
    const CameraExportItem& item, const FrameLayer& layer, const std::function<void()>* pictureArrived)
{
    if (std::optional<QImage> still = videoStillPicture(layer, pictureArrived)) {
        rememberOverlayPicture(item.clipID, *still);
        return still;
    }
    return latestOverlayPicture(item.clipID);
}

// The canvas's picture of an overlay, never decoded in the paint: the composition's frame when
// it plays the clip; stills when the composition has no track of it (a reversed clip, a freeze
// frame, a track that did not load); an image file read later; else the newest picture the
// clip showed (its track's frame is not in yet).
std::optional<QImage> overlayPictureWithoutWaiting(const CameraExportItem& item, double time,
    const ExportRenderSnapshot& snapshot, const OverlayFrames& overlayFrames, const LayerDrawOptions& options)
{
    if (playsInComposition(item, overlayFrames)) {
        const QImage frame = overlayFrames.value(item.compositionTrackID);
        rememberOverlayPicture(item.clipID, frame);
        return frame;
    }
    if (item.compositionTrackID == 0 && options.stillLayer)
        return overlayStillWithoutWaiting(item, *options.stillLayer, options.pictureArrived);
    const std::optional<VideoItemSource> source
        = videoItemSource(item, time, snapshot, overlayFrames, options.pictureArrived);
    if (source && source->ready)
        return source->ready;
    return latestOverlayPicture(item.clipID);
}

} // namespace

std::optional<QImage> overlayPlateImage(const CameraExportItem& item, double time, const ExportRenderSnapshot& snapshot,
    const OverlayFrames& overlayFrames, const std::function<void()>* pictureArrived)
{
    const std::optional<VideoItemSource> source = videoItemSource(item, time, snapshot, overlayFrames, pictureArrived);
    if (!source)
        return std::nullopt;
    if (source->ready)
        return source->ready;
    const QString& path = source->path;
    const double sourceTime = source->sourceTime;
    const QString key = scopedFrameCacheKey(
        snapshot.packageURL, QStringLiteral("v:") + item.relativePath + u'@' + QString::number(source->frameIndex));
    if (std::optional<QImage> frame = grabCached(key, path, sourceTime))
        return frame;
    // An imported file that is there but does not decode has no better copy; anything else may
    // have its edit proxy.
    const bool imported = item.relativePath.startsWith(QStringLiteral("Media/Imported/"))
        || item.relativePath.startsWith(QStringLiteral("Audio/Imported/"));
    if (imported && QFileInfo::exists(path))
        return std::nullopt;
    const std::optional<QString> proxy = resolvePackagePath(
        *snapshot.packageURL, TimelineCompositionBuilder::editProxyRelativePath(item.relativePath));
    if (!proxy || !QFileInfo::exists(*proxy) || QDir::cleanPath(*proxy) == QDir::cleanPath(path))
        return std::nullopt;
    return grabCached(key + QStringLiteral("|proxy"), *proxy, sourceTime);
}

void drawVideoOverlayItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot,
    const QSizeF& canvasSize, const CameraExportItem& item, const OverlayFrames& overlayFrames,
    const LayerDrawOptions& options)
{
    const CanvasSettings& canvas = snapshot.canvas;
    const CanvasPresentationLayout::Result layout = presentationLayout(canvas, canvasSize, canvasSize);
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    // Visibility and the picture come before the inverted mask: a layer that is not there
    // must not dim the canvas.
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.clipLookups()))
        return;
    // The canvas never decodes while it paints: what the composition does not play (a reversed
    // clip, a freeze frame, a track that did not load) comes as stills read on the thread pool.
    // The export decodes exactly.
    const std::optional<QImage> frame = options.pictureArrived
        ? overlayPictureWithoutWaiting(item, time, snapshot, overlayFrames, options)
        : overlayPlateImage(item, time, snapshot, overlayFrames, nullptr);
    if (!frame || frame->isNull())
        return;
    LayerTransform pose
        = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
    pose.opacity = effectiveOpacity(pose, *clip, time, snapshot.clipLookups()) * options.opacity;
    if (pose.invertMask && options.backdrop)
        LayerMotion::fillInvertMask(painter, canvasSize, pose);
    const QImage picture = lookedPicture(*frame, item.look, options.pictureArrived != nullptr);
    const QRectF box = LayerMotion::box(pose, canvasSize);
    const double kw = box.width() / std::max(layout.screenRect.width(), 1.0);
    const double kh = box.height() / std::max(layout.screenRect.height(), 1.0);
    const double inherited = canvas.isPolished ? kw * layout.cornerRadius : 0.0;
    const LayerTransform styled = styledPose(pose, box, inherited);
    const std::optional<QColor> frameFill = LayerFrameStyle::frameFillColor(pose);

    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.clipLookups(), canvasSize,
        [&](QPainter& target) {
            if (canvas.isPolished && canvas.shadowOpacity > 0.01) {
                // The shadow fades with the layer: a fading overlay must not cast a full shadow.
                QColor shadow(0, 0, 0);
                shadow.setAlphaF(float(std::clamp(canvas.shadowOpacity * pose.opacity, 0.0, 1.0)));
                target.save();
                target.setRenderHint(QPainter::Antialiasing);
                // The canvas never waits for a shadow to be made: it shows once it is in.
                if (options.pictureArrived)
                    LayerMotion::fillDropShadowLater(LayerMotion::holePath(styled, canvasSize), target, shadow,
                        QPointF(0, layout.shadowY * kh), layout.shadowRadius * kw, Qt::black, *options.pictureArrived);
                else
                    LayerMotion::fillDropShadow(LayerMotion::holePath(styled, canvasSize), target, shadow,
                        QPointF(0, layout.shadowY * kh), layout.shadowRadius * kw, Qt::black);
                target.restore();
            }
            // While playing a picture shows for a few ticks at most: making it into a kept picture
            // would cost more than drawing it those few times.
            if (options.pictureArrived && !options.playing)
                drawPosedPictureKept(target, canvasSize, pose, styled, picture, frameFill);
            else
                drawPosedPicture(target, canvasSize, pose, styled, picture, frameFill);
        },
        options.compoundEditGroupID);
}

std::optional<QImage> videoStillPicture(const FrameLayer& layer, const std::function<void()>* pictureArrived)
{
    if (layer.stillPath.isEmpty())
        return std::nullopt;
    const QString path = layer.stillPath;
    const double seconds = std::isfinite(layer.stillSeconds) ? layer.stillSeconds : 0.0;
    const double edge = layer.stillMaxEdge;
    const QString key = PreviewFrameGrabCache::key(path, seconds, edge);
    if (!pictureArrived) {
        const QImage still = PreviewFrameGrabber::shared().grab(path, seconds, edge);
        return still.isNull() ? std::nullopt : std::optional<QImage>(still);
    }
    UndecodableStillFiles& undecodable = undecodableStillFiles();
    {
        const std::lock_guard lock(undecodable.mutex);
        if (const auto failed = undecodable.files.constFind(path);
            failed != undecodable.files.constEnd() && *failed == fileState(path)) {
            noteUnfinishedPicture();
            return std::nullopt;
        }
    }
    return readLater(
        QStringLiteral("ghost:") + key, path, [&] { return PreviewFrameGrabCache::images().get(key); },
        [path, seconds, edge] {
            const FileState state = fileState(path);
            const bool grabbed = !PreviewFrameGrabber::shared().grab(path, seconds, edge).isNull();
            UndecodableStillFiles& files = undecodableStillFiles();
            const std::lock_guard lock(files.mutex);
            if (grabbed)
                files.files.remove(path);
            else
                files.files.insert(path, state);
            return grabbed;
        },
        *pictureArrived);
}

void drawVideoStill(QPainter& painter, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const FrameLayer& layer, const LayerDrawOptions& options)
{
    const TimelineClip* clip = snapshot.findClip(layer.clipID);
    if (!clip)
        return;
    const std::optional<QImage> still = videoStillPicture(layer, options.pictureArrived);
    if (!still || still->isNull())
        return;
    const double time = layer.seconds;
    LayerTransform pose = LayerKeyframeSampler::transform(
        time - clip->start.seconds, clip->transform, clip->keyframes, clip->autoAnimate);
    pose.opacity = std::clamp(pose.opacity, 0.0, 1.0) * options.opacity;
    const QRectF box = LayerMotion::box(pose, canvasSize);
    drawPosedPicture(painter, canvasSize, pose, styledPose(pose, box, 0),
        lookedPicture(*still, clip->look, options.pictureArrived != nullptr), std::nullopt);
}

std::uint64_t canvasOverlayLooksMade() { return canvasLooksMade.load(std::memory_order_relaxed); }

void drawVideoOverlays(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    TrackKind track, const OverlayFrames& overlayFrames)
{
    for (const CameraExportItem& item : snapshot.videoOverlays) {
        if (onLane(item.track, track) && item.isActive(time))
            drawVideoOverlayItem(painter, time, snapshot, canvasSize, item, overlayFrames, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
