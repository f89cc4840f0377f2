#include "Render/Plate/ExportPlateRenderer.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Timeline/TransitionEffect.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Imaging/ZoomMotionBlur.h"
#include "Render/Backgrounds/CanvasBackgroundPainter.h"
#include "Render/Backgrounds/ExportBackground.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/NewestPictures.h"
#include "Render/Layers/ExportLayerPainters.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Plate/CanvasScreenPlate.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace velotrine::ExportFrameRenderer {

namespace {

template <typename Items> bool anyActive(const Items& items, double time)
{
    return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.isActive(time); });
}

// The declines that need no geometry (tests 1 to 5, 8 and 9 and the plate properties this
// path does not draw).
bool declinesEarly(double time, const ExportRenderSnapshot& snapshot, double height)
{
    using Kind = CanvasSettings::BackgroundKind;
    const CanvasSettings& c = snapshot.canvas;
    if (c.clipContent || c.backgroundCornerRadius * (height / double(std::max<std::int64_t>(c.height, 1))) > 0.5
        || c.backgroundKind == Kind::image || c.backgroundKind == Kind::video || c.backgroundKind == Kind::wallpaper)
        return true;
    if (anyActive(snapshot.shapeOverlays, time) || anyActive(snapshot.videoOverlays, time)
        || anyActive(snapshot.cameraOverlays, time))
        return true;
    if (std::any_of(snapshot.screenClips.begin(), snapshot.screenClips.end(),
            [](const TimelineClip& clip) { return !clip.look.isIdentity(); }))
        return true;
    if (c.isPolished && c.shadowOpacity > 0.01 && !snapshot.screenClips.isEmpty())
        return true;
    return TransitionEffect::pair(time, snapshot.transitions, snapshot.screenClips).has_value();
}

// The plate properties only the general path draws: a tilt, a rotation, translucency, a
// path mask and a frame fill.
bool posedBeyondFastPath(const LayerTransform& pose)
{
    return std::abs(pose.rotateX) > 0.05 || std::abs(pose.rotateY) > 0.05 || std::abs(pose.rotation) > 0.01
        || pose.opacity < 0.999 || pose.maskShape == LayerTransform::MaskShape::path
        || (pose.frameFillHex && !pose.frameFillHex->isEmpty());
}

// The screen frame of a source moment from the video frame cache, else decoded (blocking)
// and kept there.
std::optional<QImage> cachedScreenFrame(
    const QString& key, const QString& path, double sourceTime, const std::optional<QString>& packageURL)
{
    FrameCache& cache = videoOverlayFrameCache();
    if (std::optional<QImage> cached = cache.get(key))
        return cached;
    std::optional<QImage> frame = grabVideoFrame(path, sourceTime, packageURL);
    if (frame)
        cache.insert(key, *frame, imageCost(*frame));
    return frame;
}

// The newest picture each screen clip showed on the editor's canvas, by package and clip: while
// a clip's picture is still being read, a scrub shows the previous frame rather than an empty plate.
std::optional<QImage> shownScreenFrame(const QString& clipKey, const std::optional<QImage>& read)
{
    return FrameCacheScope::caches().kept<NewestPictures>(KeptCacheKind::newestScreens, 16).keepOrRecall(clipKey, read);
}

} // namespace

bool screenPlateRequiresFrameMask(const ExportRenderSnapshot& snapshot, double time, const QSizeF& canvasSize,
    const CanvasPresentationLayout::Result& layout)
{
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);
    if (!active)
        return false;
    const LayerTransform pose = CanvasScreenPlate::plateFrameTransform(*active, time);
    if (pose.maskFeather > 0.001)
        return true;
    // The corners come from the general path's own rule: whatever it would not draw square,
    // this path declines.
    // (A path mask is declined with the other poses this path does not draw.)
    const QRectF plate = plateRect(active, time, canvasSize, layout, snapshot.canvas);
    const SoftMaskShape::Kind outline = CanvasScreenPlate::plateShape(pose, plate.size(), layout).kind;
    if (outline != SoftMaskShape::Kind::rectangle && outline != SoftMaskShape::Kind::path)
        return true;
    return !CanvasScreenPlate::isFullCanvasFrame(pose)
        && LayerFrameStyle::cornerRadius(pose, canvasSize.width(), canvasSize.height()) > 0.5;
}

std::optional<QImage> sampledScreenFrame(const TimelineClip& clip, double time, const ExportRenderSnapshot& snapshot,
    const std::function<void()>* pictureArrived)
{
    if (!clip.mediaID || !snapshot.packageURL)
        return std::nullopt;
    const auto relative = snapshot.mediaRelativePaths.constFind(*clip.mediaID);
    if (relative == snapshot.mediaRelativePaths.constEnd())
        return std::nullopt;
    const std::optional<QString> path = resolvePackagePath(*snapshot.packageURL, *relative);
    if (!path)
        return std::nullopt;
    const QString shownKey = scopedFrameCacheKey(snapshot.packageURL, clip.id.toString());
    if (MediaImportService::classify(*path) == MediaImportService::Kind::image) {
        if (!pictureArrived)
            return stillImage(*path);
        return shownScreenFrame(shownKey, stillImageLater(*path, *pictureArrived));
    }
    const double sourceTime = clip.kind == ClipKind::freezeFrame ? clip.sourceIn.seconds : clip.sourceSeconds(time);
    const long long frameIndex = std::llround(sourceTime * std::max(snapshot.sampleFrameRate, 12.0));
    const QString key = scopedFrameCacheKey(
        snapshot.packageURL, QStringLiteral("s:") + *relative + u'@' + QString::number(frameIndex));
    if (!pictureArrived)
        return cachedScreenFrame(key, *path, sourceTime, snapshot.packageURL);
    const std::optional<QImage> frame = readLater(
        key, *path, [&] { return videoOverlayFrameCache().get(key); },
        [key, path = *path, sourceTime, package = snapshot.packageURL] {
            return cachedScreenFrame(key, path, sourceTime, package).has_value();
        },
        *pictureArrived);
    return shownScreenFrame(shownKey, frame);
}

bool renderFastPlate(const QImage* source, QImage& destination, double time, const ExportRenderSnapshot& snapshot,
    std::optional<ZoomLayout::Frame> camera)
{
    if (destination.isNull() || destination.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QSizeF size(destination.width(), destination.height());
    const CanvasSettings& c = snapshot.canvas;
    if (declinesEarly(time, snapshot, size.height()))
        return false;

    const QSizeF aspect = snapshot.captureAspect.width() > 1 && snapshot.captureAspect.height() > 1
        ? snapshot.captureAspect
        : QSizeF(double(std::max<std::int64_t>(c.width, 2)), double(std::max<std::int64_t>(c.height, 2)));
    const double mediaAspect = aspect.width() / std::max(aspect.height(), 1.0);
    const ZoomLayout::Frame zoom = camera ? *camera : composedZoomFrame(time, snapshot);
    const CanvasPresentationLayout::Result layout = presentationLayout(c, size, aspect);
    const std::optional<TimelineClip> active = activeScreenClip(time, snapshot);
    if (screenPlateRequiresFrameMask(snapshot, time, size, layout))
        return false;
    std::optional<LayerTransform> pose;
    if (active) {
        pose = CanvasScreenPlate::plateFrameTransform(*active, time);
        if (posedBeyondFastPath(*pose))
            return false;
    }

    if (!backgroundCoversFrame(c, size))
        destination.fill(Qt::transparent);
    QPainter painter(&destination);
    CanvasBackgroundPainter::draw(painter, c, size);

    const auto drawPlate = [&] {
        if (snapshot.screenClips.isEmpty())
            return;
        QImage picture;
        if (active && (active->isReversed || active->kind == ClipKind::freezeFrame))
            picture = sampledScreenFrame(*active, time, snapshot).value_or(QImage());
        if (picture.isNull() && source)
            picture = VideoFrameOrientation::orientedImage(
                *source, snapshot.screenPreferredTransform, snapshot.maxSourceEdge)
                          .value_or(QImage());
        if (!picture.isNull()) {
            const QRectF plate = plateRect(active, time, size, layout, c);
            const LayerTransform merged
                = CanvasScreenPlate::mergedContentTransform(pose.value_or(LayerTransform::identity), layout);
            const LayerFrameStyle::ContentLayout content
                = LayerFrameStyle::contentLayout(plate.width(), plate.height(), merged, mediaAspect);
            const QRectF drawRect(
                plate.x() + content.offsetX, plate.y() + content.offsetY, content.width, content.height);
            const double z = std::max(zoom.scale, 1.0);
            QTransform window;
            window.translate(plate.x(), plate.y());
            window.scale(z, z);
            window.translate(
                -plate.x() - plate.width() * zoom.windowMinX, -plate.y() - plate.height() * zoom.windowMinY);
            if (zoom.motionBlur > ZoomMotionBlur::kMinimumRadius) {
                // The blur works on the composed plate in output pixels, then is cropped back.
                const QRect area = plate.toAlignedRect().intersected(destination.rect());
                QImage composed(area.size(), QImage::Format_ARGB32_Premultiplied);
                composed.fill(Qt::transparent);
                {
                    QPainter platePainter(&composed);
                    platePainter.translate(-area.topLeft());
                    platePainter.setClipRect(plate);
                    platePainter.setTransform(window, true);
                    CanvasScreenPlate::drawScreenImage(
                        platePainter, picture, drawRect, 0, snapshot.skipLanczosDownscale);
                }
                composed = ZoomMotionBlur::apply(composed, zoom.motionBlur);
                painter.save();
                painter.setClipRect(plate);
                painter.drawImage(area.topLeft(), composed);
                painter.restore();
            } else {
                painter.save();
                painter.setClipRect(plate);
                painter.setTransform(window, true);
                CanvasScreenPlate::drawScreenImage(painter, picture, drawRect, 0, snapshot.skipLanczosDownscale);
                painter.restore();
            }
        }
    };
    drawVisualStack(painter, time, snapshot, size, {}, false, drawPlate);
    drawCursorHook(painter, time, snapshot, zoom, layout, size);
    return true;
}

} // namespace velotrine::ExportFrameRenderer
