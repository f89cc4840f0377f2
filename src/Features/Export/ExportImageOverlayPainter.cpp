#include "Features/Export/ExportImageOverlayPainter.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/ClipLookFilters.h"
#include "Features/Editor/GroupClipMask.h"
#include "Features/Editor/LayerMotion.h"
#include "Features/Export/ExportFrameCaches.h"
#include "Features/Export/ExportLayerSupport.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

int evenSide(double side)
{
    const long long rounded = std::llround(side);
    return rounded < 3 ? 2 : int(rounded & ~1LL);
}

} // namespace

bool isNeutralLook(const ClipLook& look)
{
    return std::abs(look.brightness) < 0.004 && std::abs(look.contrast) < 0.004 && std::abs(look.saturation) < 0.004
        && std::abs(look.warmth) < 0.004 && look.vignette < 0.01 && look.blur < 0.01 && look.fisheye < 0.01;
}

QImage applyLook(const QImage& picture, const ClipLook& look)
{
    if (isNeutralLook(look))
        return picture;
    return ClipLookFilters::applying(look, picture).value_or(picture);
}

std::optional<QImage> downscaleOverlayImage(const QImage& picture, int maxEdge)
{
    const int longest = std::max(picture.width(), picture.height());
    if (maxEdge <= 16 || maxEdge >= longest)
        return picture;
    const double s = double(maxEdge) / longest;
    QImage scaled = picture.scaled(
        evenSide(picture.width() * s), evenSide(picture.height() * s), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return std::nullopt;
    return scaled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> cachedOverlayImage(const QString& absolutePath, double maxEdge)
{
    const int edge = int(std::clamp<long long>(std::llround(maxEdge), 64, 4096));
    const QString key = absolutePath + u'|' + QString::number(edge);
    FrameCache& cache = imageOverlayCache();
    if (std::optional<QImage> cached = cache.get(key))
        return cached;
    QImageReader reader(absolutePath);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // Decoding at the reduced size reads a large photo without holding it at full size (JPEG
    // scales while decoding); the orientation turns the stored size.
    if (stored.isValid() && std::max(stored.width(), stored.height()) > edge) {
        const double s = double(edge) / std::max(stored.width(), stored.height());
        reader.setScaledSize(QSize(
            std::max(1, int(std::lround(stored.width() * s))), std::max(1, int(std::lround(stored.height() * s)))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (std::max(image.width(), image.height()) > edge)
        image = downscaleOverlayImage(image, edge).value_or(image);
    cache.insert(key, image, imageCost(image));
    return image;
}

void drawOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    if (!snapshot.packageURL || snapshot.overlays.isEmpty())
        return;
    const double edge = std::max(1.5 * std::max(canvasSize.width(), canvasSize.height()), 1024.0);
    for (const OverlayExportItem& item : snapshot.overlays) {
        if (item.track != track || !item.isActive(time))
            continue;
        const TimelineClip* clip = findClip(item.clipID, snapshot.timelineClips);
        // Visibility comes before the inverted mask: a layer its groups hide must not dim the canvas.
        if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.timelineClips))
            continue;
        LayerTransform pose
            = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
        pose.opacity = effectiveOpacity(pose, item.clipID, time, snapshot.timelineClips);
        const std::optional<QString> path = resolvePackagePath(*snapshot.packageURL, item.relativePath);
        const std::optional<QImage> picture = path ? cachedOverlayImage(*path, edge) : std::nullopt;
        // An overlay whose picture cannot be read is not there: no veil for it either.
        if (!picture)
            continue;
        if (pose.invertMask)
            LayerMotion::fillInvertMask(painter, canvasSize, pose);
        const QImage looked = applyLook(*picture, item.look);
        CompoundLayer::applyGroupClipMask(
            painter, *clip, time, snapshot.timelineClips, canvasSize, [&](QPainter& target) {
                LayerMotion::drawPosed(
                    target, canvasSize, pose, exportFilterContext(), [&](QPainter& posed, const QRectF& box) {
                        posed.setRenderHint(QPainter::SmoothPixmapTransform);
                        LayerMotion::drawImageContent(posed, box, looked, pose);
                    });
            });
    }
}

} // namespace velotrine::ExportFrameRenderer
