#include "Render/Layers/ExportImageOverlayPainter.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Render/Frame/ExportFrameCaches.h"
#include "Render/Layers/ClipLookFilters.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Masks/LayerMasks.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <cmath>

namespace velotrine::ExportFrameRenderer {

namespace {

int evenSide(double side)
{
    const long long rounded = std::llround(side);
    return rounded < 3 ? 2 : int(rounded & ~1LL);
}

QString overlayCacheKey(const QString& absolutePath, double maxEdge)
{
    const int edge = int(std::clamp<long long>(std::llround(maxEdge), 64, 4096));
    return absolutePath + u'|' + QString::number(edge);
}

// The last path each overlay file resolved to, by package and relative path. A canonical path
// costs system calls, so a frame first looks for the picture read from that path; the path is
// resolved afresh whenever the picture must be read again.
class ResolvedOverlayPaths {
public:
    std::optional<QString> last(const QString& key) const
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_paths.constFind(key);
        return found == m_paths.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

    void remember(const QString& key, const QString& path)
    {
        QMutexLocker lock(&m_mutex);
        if (m_paths.size() >= 4096)
            m_paths.clear();
        m_paths.insert(key, path);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_paths; // guarded by m_mutex
};

ResolvedOverlayPaths& resolvedOverlayPaths()
{
    static ResolvedOverlayPaths paths;
    return paths;
}

std::optional<QImage> overlayPicture(
    const QString& package, const QString& relativePath, double edge, const std::function<void()>* arrived)
{
    const QString key = package + u'|' + relativePath;
    if (const std::optional<QString> last = resolvedOverlayPaths().last(key)) {
        if (std::optional<QImage> cached = imageOverlayCache().get(overlayCacheKey(*last, edge)))
            return cached;
    }
    const std::optional<QString> path = resolvePackagePath(package, relativePath);
    if (!path)
        return std::nullopt;
    resolvedOverlayPaths().remember(key, *path);
    return arrived ? cachedOverlayImageLater(*path, edge, *arrived) : cachedOverlayImage(*path, edge);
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
    const QString key = overlayCacheKey(absolutePath, maxEdge);
    FrameCache& cache = imageOverlayCache();
    if (std::optional<QImage> cached = cache.get(key))
        return cached;
    // Bounded like every picture of a package (a FIFO must not stall the export), decoded at
    // the reduced size.
    std::optional<QImage> read = readBoundedImageFile(absolutePath, 256 * 1024 * 1024, edge);
    if (!read)
        return std::nullopt;
    QImage image = std::move(*read);
    if (std::max(image.width(), image.height()) > edge)
        image = downscaleOverlayImage(image, edge).value_or(image);
    cache.insert(key, image, imageCost(image));
    return image;
}

std::optional<QImage> cachedOverlayImageLater(
    const QString& absolutePath, double maxEdge, const std::function<void()>& arrived)
{
    const QString key = overlayCacheKey(absolutePath, maxEdge);
    return readLater(
        key, absolutePath, [&] { return imageOverlayCache().get(key); },
        [absolutePath, maxEdge] { return cachedOverlayImage(absolutePath, maxEdge).has_value(); }, arrived);
}

void drawOverlayItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const OverlayExportItem& item, const LayerDrawOptions& options)
{
    if (!snapshot.packageURL)
        return;
    const double edge = std::max(1.5 * std::max(canvasSize.width(), canvasSize.height()), 1024.0);
    const TimelineClip* clip = CompoundLayer::findClip(item.clipID, snapshot.timelineClips);
    // Visibility comes before the inverted mask: a layer its groups hide must not dim the canvas.
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.timelineClips))
        return;
    LayerTransform pose
        = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
    pose.opacity = effectiveOpacity(pose, item.clipID, time, snapshot.timelineClips) * options.opacity;
    const std::optional<QImage> picture
        = overlayPicture(*snapshot.packageURL, item.relativePath, edge, options.pictureArrived);
    // An overlay whose picture cannot be read is not there: no veil for it either.
    if (!picture)
        return;
    if (pose.invertMask && options.backdrop)
        LayerMotion::fillInvertMask(painter, canvasSize, pose);
    const QImage looked = applyLook(*picture, item.look);
    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.timelineClips, canvasSize,
        [&](QPainter& target) {
            LayerMotion::drawPosed(
                target, canvasSize, pose, exportFilterContext(), [&](QPainter& posed, const QRectF& box) {
                    posed.setRenderHint(QPainter::SmoothPixmapTransform);
                    LayerMotion::drawImageContent(posed, box, looked, pose);
                });
        },
        options.compoundEditGroupID);
}

void drawOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track)
{
    if (!snapshot.packageURL || snapshot.overlays.isEmpty())
        return;
    for (const OverlayExportItem& item : snapshot.overlays) {
        if (item.track == track && item.isActive(time))
            drawOverlayItem(painter, time, snapshot, canvasSize, item, {});
    }
}

} // namespace velotrine::ExportFrameRenderer
