#include "Render/Layers/ExportImageOverlayPainter.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/PackagePath.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Layers/ClipLookFilters.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/KeptDrawing.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Layers/PictureKey.h"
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

int clampedOverlayEdge(double maxEdge) { return int(std::clamp<long long>(std::llround(maxEdge), 64, 4096)); }

QString overlayCacheKey(const QString& absolutePath, double maxEdge)
{
    return absolutePath + u'|' + QString::number(clampedOverlayEdge(maxEdge));
}

// What is known of each overlay file, by package and relative path: the path it last resolved
// to and the aspect and size of the picture read from it. A canonical path costs system calls,
// so a frame first looks for the picture read from that path; the path is resolved afresh
// whenever the picture must be read again. The aspect sizes the picture a frame asks for.
struct KnownOverlayPicture {
    QString path;
    double aspect = 0; // 0: no picture read from it yet
    int wholeEdge = 0; // the picture's own longest edge when below the ceiling, else 0
    double lastEdge = 0; // the edge of the picture last kept for it
};

class KnownOverlayPictures {
public:
    std::optional<KnownOverlayPicture> last(const QString& key) const
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_known.constFind(key);
        return found == m_known.constEnd() ? std::nullopt : std::optional<KnownOverlayPicture>(*found);
    }

    void remember(const QString& key, const KnownOverlayPicture& known)
    {
        QMutexLocker lock(&m_mutex);
        if (m_known.size() >= 4096)
            m_known.clear();
        m_known.insert(key, known);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, KnownOverlayPicture> m_known; // guarded by m_mutex
};

KnownOverlayPictures& knownOverlayPictures()
{
    static KnownOverlayPictures known;
    return known;
}

// The longest edge of the picture a posed overlay is drawn from, device pixels: its content
// rectangle (its fit and crop; twice the box on the perspective road) rounded up to a power of
// two from 256, so that smooth drawing reads at most two picture pixels per device pixel and a
// layer growing by a few pixels keeps its picture; the ceiling (the whole picture as the
// renderer reads it) when that is no smaller than the picture itself.
struct OverlayEdgeRule {
    QSizeF box;
    LayerTransform pose;
    double deviceScale = 1;
    double ceiling = 1024;

    OverlayEdgeRule(const QPainter& painter, const QSizeF& canvasSize, const LayerTransform& posed, double top)
        : box(LayerMotion::box(posed, canvasSize).size())
        , pose(posed)
        , ceiling(top)
    {
        const QTransform device = painter.deviceTransform();
        deviceScale = std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    }

    double edge(double aspect, int wholeEdge) const
    {
        const LayerFrameStyle::ContentLayout content
            = LayerFrameStyle::contentLayout(box.width(), box.height(), pose, aspect);
        const double road = LayerMotion::isTilted(pose) ? 2 : 1;
        const double needed = road * deviceScale * std::max(std::abs(content.width), std::abs(content.height));
        if (!std::isfinite(needed))
            return ceiling;
        double level = 256;
        while (level < needed && level < ceiling)
            level *= 2;
        if (level >= ceiling || (wholeEdge > 0 && level >= wholeEdge))
            return ceiling;
        return level;
    }
};

// The whole picture as the renderer reads it (at most `ceiling` long), from the cache or the
// file; not kept: only the pictures frames draw are.
std::optional<QImage> wholeOverlayPicture(const QString& path, double ceiling)
{
    if (std::optional<QImage> cached = imageOverlayCache().get(overlayCacheKey(path, ceiling)))
        return cached;
    const int edge = clampedOverlayEdge(ceiling);
    // Bounded like every picture of a package (a FIFO must not stall the export), decoded at
    // the reduced size.
    std::optional<QImage> read = readBoundedImageFile(path, 256 * 1024 * 1024, edge);
    if (!read)
        return std::nullopt;
    if (std::max(read->width(), read->height()) > edge)
        return downscaleOverlayImage(*read, edge).value_or(*read);
    return read;
}

// Reads the file's picture, keeps it at the edge the rule gives for its aspect (always made
// from the whole picture, so a frame's pixels do not depend on what was cached before) and
// remembers what it learnt. Any thread.
std::optional<QImage> readOverlayPicture(
    const QString& key, const QString& path, const KnownOverlayPicture& before, const OverlayEdgeRule& rule)
{
    const std::optional<QImage> whole = wholeOverlayPicture(path, rule.ceiling);
    if (!whole || whole->isNull() || whole->height() <= 0)
        return std::nullopt;
    KnownOverlayPicture known = before;
    known.path = path;
    known.aspect = double(whole->width()) / whole->height();
    const int longest = std::max(whole->width(), whole->height());
    known.wholeEdge = longest < clampedOverlayEdge(rule.ceiling) ? longest : 0;
    const double edge = rule.edge(known.aspect, known.wholeEdge);
    known.lastEdge = edge;
    knownOverlayPictures().remember(key, known);
    const QString pictureKey = overlayCacheKey(path, edge);
    if (std::optional<QImage> cached = imageOverlayCache().get(pictureKey))
        return cached;
    const QImage picture
        = edge >= rule.ceiling ? *whole : downscaleOverlayImage(*whole, clampedOverlayEdge(edge)).value_or(*whole);
    imageOverlayCache().insert(pictureKey, picture, imageCost(picture));
    return picture;
}

// The picture of an overlay at the size its pose draws it (OverlayEdgeRule). With `arrived`
// (the editor's canvas) a picture not in the cache is read on the thread pool; meanwhile the
// one kept for an earlier size stands in, else nothing.
std::optional<QImage> overlayPicture(const OverlayEdgeRule& rule, const QString& package, const QString& relativePath,
    const std::function<void()>* arrived)
{
    const QString key = package + u'|' + relativePath;
    const std::optional<KnownOverlayPicture> last = knownOverlayPictures().last(key);
    const bool sized = last && last->aspect > 0;
    const double edge = sized ? rule.edge(last->aspect, last->wholeEdge) : rule.ceiling;
    if (sized) {
        if (std::optional<QImage> cached = imageOverlayCache().get(overlayCacheKey(last->path, edge)))
            return cached;
    }
    const std::optional<QString> path = resolvePackagePath(package, relativePath);
    if (!path)
        return std::nullopt;
    // A file that resolves elsewhere now keeps nothing of the old one.
    const KnownOverlayPicture before = last && last->path == *path ? *last : KnownOverlayPicture { *path };
    if (!arrived)
        return readOverlayPicture(key, *path, before, rule);
    const QString pictureKey = overlayCacheKey(*path, edge);
    std::optional<QImage> picture = readLater(
        pictureKey, *path,
        [&]() -> std::optional<QImage> {
            return before.aspect > 0 ? imageOverlayCache().get(pictureKey) : std::nullopt;
        },
        [key, path = *path, before, rule] { return readOverlayPicture(key, path, before, rule).has_value(); },
        *arrived);
    if (!picture && before.lastEdge > 0)
        picture = imageOverlayCache().peek(overlayCacheKey(*path, before.lastEdge));
    return picture;
}

} // namespace

// Pictures lie still on most frames, and smooth scaling through a rounded mask costs far more
// than laying the kept pixels on. A few screens' worth.
KeptPictures& keptOverlays() { return FrameCacheScope::caches().kept<KeptPictures>(KeptCacheKind::keptOverlays, 32); }

QByteArray overlayPoseKey(const LayerTransform& pose, const QSizeF& canvasSize, const QImage& picture)
{
    QByteArray key;
    for (const double value : { pose.x, pose.y, pose.width, pose.height, pose.rotation, pose.rotateX, pose.rotateY,
             pose.perspective, pose.opacity, pose.cornerRadius, pose.invertMaskOpacity, pose.maskFeather, pose.cropLeft,
             pose.cropRight, pose.cropTop, pose.cropBottom, pose.contentOffsetX, pose.contentOffsetY,
             canvasSize.width(), canvasSize.height() })
        PictureKey::append(key, value);
    for (const int value : { int(pose.maskShape), int(pose.contentFit), int(pose.invertMask), int(pose.flipHorizontal),
             int(pose.flipVertical), int(pose.aspectLocked) })
        PictureKey::append(key, value);
    PictureKey::append(key, picture.cacheKey());
    PictureKey::append(key, int(pose.maskPathPoints.size()));
    for (const PathPoint& point : pose.maskPathPoints) {
        for (const std::optional<PathTangent>& handle : { point.handleIn, point.handleOut }) {
            const PathTangent tangent = handle.value_or(PathTangent { std::nan(""), std::nan("") });
            for (const double value : { tangent.dx, tangent.dy })
                PictureKey::append(key, value);
        }
        for (const double value : { point.x, point.y })
            PictureKey::append(key, value);
    }
    key.append(pose.frameFillHex.value_or(QStringLiteral("-")).toUtf8());
    return key;
}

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
    const int edge = clampedOverlayEdge(maxEdge);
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
    const double ceiling = std::max(1.5 * std::max(canvasSize.width(), canvasSize.height()), 1024.0);
    const TimelineClip* clip = snapshot.findClip(item.clipID);
    // Visibility comes before the inverted mask: a layer its groups hide must not dim the canvas.
    if (!clip || !CompoundLayer::isLayerVisible(*clip, time, snapshot.clipLookups()))
        return;
    LayerTransform pose
        = LayerKeyframeSampler::transform(time - item.start, item.transform, item.keyframes, item.autoAnimate);
    pose.opacity = effectiveOpacity(pose, *clip, time, snapshot.clipLookups()) * options.opacity;
    const std::optional<QImage> picture = overlayPicture(OverlayEdgeRule(painter, canvasSize, pose, ceiling),
        *snapshot.packageURL, item.relativePath, options.pictureArrived);
    // An overlay whose picture cannot be read is not there: no veil for it either.
    if (!picture)
        return;
    if (pose.invertMask && options.backdrop)
        LayerMotion::fillInvertMask(painter, canvasSize, pose);
    const QImage looked = applyLook(*picture, item.look);
    CompoundLayer::applyGroupClipMask(
        painter, *clip, time, snapshot.clipLookups(), canvasSize,
        [&](QPainter& target) {
            // One picture through its mask: kept as drawn while nothing it follows from moves.
            // Made on a picture of its reach alone: the first kept drawing of many overlays
            // (a gesture's first step) would otherwise clear and scan the whole frame for each.
            drawKept(
                target, keptOverlays(), overlayPoseKey(pose, canvasSize, looked),
                [&](QPainter& into) {
                    LayerMotion::drawPosed(
                        into, canvasSize, pose, exportFilterContext(), [&](QPainter& posed, const QRectF& box) {
                            posed.setRenderHint(QPainter::SmoothPixmapTransform);
                            LayerMotion::drawImageContent(posed, box, looked, pose);
                        });
                },
                posedPictureReach(canvasSize, pose, pose));
        },
        options.compoundEditGroupID);
}

void clearKeptOverlays() { keptOverlays().clear(); }

std::uint64_t keptOverlaysReused() { return keptOverlays().reused(); }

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
