#include "Render/Frame/FrameCaches.h"

#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/VideoDecoderPool.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/FrameUnderlay.h"
#include "Render/Frame/LowerLayersCache.h"
#include "Render/Layers/ExportCameraOverlayPainter.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/FeatheredPictureCache.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Layers/StrokePictureCache.h"
#include "Render/Text/StyledTextPainter.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThreadPool>

#include <list>
#include <memory>
#include <mutex>
#include <utility>

namespace velotrine::ExportFrameRenderer {

namespace {

// The stills of a reversed clip come one frame index after another: their decoders stay open.
VideoDecoderPool& decoderPool()
{
    static VideoDecoderPool pool(8, 1);
    return pool;
}

// The editor canvas's background reader decodes one frame at a time, often after a seek: frame
// threads decode the run from the keyframe to a scrubbed time side by side. A background and
// its edit proxy, and the one before: emptying the frame caches keeps them open, since
// reopening a file costs a scrub more than its decode (a rewritten file is opened afresh).
VideoDecoderPool& canvasDecoderPool()
{
    static VideoDecoderPool pool(4, 3);
    return pool;
}

} // namespace

namespace {

// Shares of the frame cache budget, in sixteenths: six for video frames, three for the
// layers' shadows, three for the overlay pictures (a frame's few pictures at the size drawn
// must fit, or each frame reads them all again), two for each of the others.
std::size_t shareOf(std::int64_t budget, int sixteenths)
{
    return std::size_t(std::max<std::int64_t>(budget, 0) * sixteenths / 16);
}

std::int64_t defaultBudget() { return ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)); }

// The caches' bounds by count.
constexpr std::size_t kVideoOverlayFrames = 2048;
constexpr std::size_t kOverlayImages = 256;
constexpr std::size_t kCameraFrames = 1024;
constexpr std::size_t kBackgroundPictures = 256;

thread_local FrameCacheSet* t_scopedFrameCaches = nullptr;

FrameCache& sharedVideoOverlayFrameCache()
{
    static FrameCache cache(kVideoOverlayFrames, shareOf(defaultBudget(), 6));
    return cache;
}

FrameCache& sharedImageOverlayCache()
{
    static FrameCache cache(kOverlayImages, shareOf(defaultBudget(), 3));
    return cache;
}

FrameCache& sharedCameraFrameCache()
{
    static FrameCache cache(kCameraFrames, shareOf(defaultBudget(), 2));
    return cache;
}

FrameCache& sharedBackgroundFrameCache()
{
    static FrameCache cache(kBackgroundPictures, shareOf(defaultBudget(), 2));
    return cache;
}

} // namespace

FrameCache& videoOverlayFrameCache()
{
    return t_scopedFrameCaches ? t_scopedFrameCaches->videoOverlay : sharedVideoOverlayFrameCache();
}

FrameCache& imageOverlayCache()
{
    return t_scopedFrameCaches ? t_scopedFrameCaches->imageOverlay : sharedImageOverlayCache();
}

FrameCache& cameraFrameCache() { return t_scopedFrameCaches ? t_scopedFrameCaches->camera : sharedCameraFrameCache(); }

FrameCache& backgroundFrameCache()
{
    return t_scopedFrameCaches ? t_scopedFrameCaches->background : sharedBackgroundFrameCache();
}

void setFrameCacheBudget(std::int64_t bytes)
{
    sharedVideoOverlayFrameCache().setMaxCost(shareOf(bytes, 6));
    sharedImageOverlayCache().setMaxCost(shareOf(bytes, 3));
    sharedCameraFrameCache().setMaxCost(shareOf(bytes, 2));
    sharedBackgroundFrameCache().setMaxCost(shareOf(bytes, 2));
    LayerMotion::setShadowCacheBytes(shareOf(bytes, 3));
}

FrameCacheSet::FrameCacheSet(std::int64_t budgetBytes)
    : videoOverlay(kVideoOverlayFrames, shareOf(budgetBytes, 6))
    , imageOverlay(kOverlayImages, shareOf(budgetBytes, 3))
    , camera(kCameraFrames, shareOf(budgetBytes, 2))
    , background(kBackgroundPictures, shareOf(budgetBytes, 2))
    , shadows(LayerMotion::makeShadowCache(shareOf(budgetBytes, 3)))
{
}

FrameCacheScope::FrameCacheScope(FrameCacheSet* caches)
    : m_previous(std::exchange(t_scopedFrameCaches, caches))
    , m_shadows(caches ? caches->shadows.get() : nullptr)
{
}

FrameCacheScope::~FrameCacheScope() { t_scopedFrameCaches = m_previous; }

FrameCacheSet* FrameCacheScope::current() { return t_scopedFrameCaches; }

void clearReadFrameCaches()
{
    sharedVideoOverlayFrameCache().clear();
    sharedImageOverlayCache().clear();
    sharedCameraFrameCache().clear();
    sharedBackgroundFrameCache().clear();
    clearUnderlays();
    LowerLayersCache::clear();
    clearKeptBubbles();
    clearKeptOverlays();
    FeatheredPictureCache::clear();
    decoderPool().clear();
}

void clearFrameCaches()
{
    clearReadFrameCaches();
    CanvasGradientPainter::clearBackgroundCache();
    StrokePictureCache::clear();
    StyledTextPainter::clearCaches();
}

std::size_t imageCost(const QImage& image) { return std::size_t(std::max<qsizetype>(image.sizeInBytes(), 1)); }

QString scopedFrameCacheKey(const std::optional<QString>& packageURL, const QString& suffix)
{
    if (!packageURL)
        return suffix;
    return *packageURL + u'|' + suffix;
}

std::optional<QImage> stillImage(const QString& absolutePath)
{
    const QString key = QStringLiteral("still:") + absolutePath;
    if (std::optional<QImage> cached = videoOverlayFrameCache().get(key))
        return cached;
    // A file of the package, read with bounds: a FIFO or a huge picture must not stall a worker.
    const std::optional<QImage> image = readBoundedImageFile(absolutePath);
    if (!image)
        return std::nullopt;
    // Frames reading it at once go on with one picture: it may name what they keep.
    return videoOverlayFrameCache().insertOrKept(key, *image, imageCost(*image));
}

std::optional<QImage> stillImageLater(const QString& absolutePath, const std::function<void()>& arrived)
{
    const QString key = QStringLiteral("still:") + absolutePath;
    return readLater(
        key, absolutePath, [&] { return videoOverlayFrameCache().get(key); },
        [absolutePath] { return stillImage(absolutePath).has_value(); }, arrived);
}

namespace {

thread_local std::uint64_t t_unfinishedPictures = 0;

} // namespace

void noteUnfinishedPicture() { ++t_unfinishedPictures; }

std::uint64_t unfinishedPictures() { return t_unfinishedPictures; }

std::optional<QImage> readLater(const QString& key, const QString& path,
    const std::function<std::optional<QImage>()>& lookup, std::function<bool()> read, std::function<void()> arrived)
{
    if (std::optional<QImage> cached = lookup())
        return cached;
    noteUnfinishedPicture();
    static QMutex mutex;
    static QSet<QString> reading; // guarded by mutex
    static QHash<QString, QDateTime> unreadable; // guarded by mutex: by the file's time then
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        QMutexLocker lock(&mutex);
        if (reading.contains(key))
            return std::nullopt;
        if (const auto failed = unreadable.constFind(key); failed != unreadable.constEnd() && *failed == modified)
            return std::nullopt;
        reading.insert(key);
    }
    QThreadPool::globalInstance()->start([key, modified, read = std::move(read), arrived = std::move(arrived)] {
        bool done = false;
        try {
            done = read();
        } catch (...) {
        }
        {
            QMutexLocker lock(&mutex);
            reading.remove(key);
            if (done)
                unreadable.remove(key);
            else
                unreadable.insert(key, modified);
        }
        if (done && arrived)
            arrived();
    });
    return std::nullopt;
}

FileState fileState(const QString& path)
{
    const QFileInfo info(path);
    return { info.lastModified(), info.exists() ? info.size() : 0 };
}

std::optional<QImage> grabVideoFrame(const QString& absolutePath, double sourceSeconds, const std::optional<QString>&)
{
    VideoDecoderPool::Lease lease = decoderPool().take(absolutePath);
    if (!lease.decoder)
        return std::nullopt;
    try {
        std::optional<DecodedVideoFrame> frame
            = lease.decoder->frameAt(std::max(sourceSeconds, 0.0), FrameSelection::atOrBefore);
        decoderPool().give(std::move(lease));
        if (!frame || frame->image.isNull())
            return std::nullopt;
        return frame->image;
    } catch (const VelotrineError&) {
        return std::nullopt; // a damaged stream is opened afresh next time
    }
}

std::optional<ScaledVideoFrame> grabVideoFrameAtMost(const QString& absolutePath, double sourceSeconds, int maxEdge)
{
    VideoDecoderPool::Lease lease = canvasDecoderPool().take(absolutePath);
    if (!lease.decoder)
        return std::nullopt;
    try {
        VideoFrameDecoder& decoder = *lease.decoder;
        decoder.setMaximumSize(QSize(maxEdge, maxEdge));
        std::optional<DecodedVideoFrame> frame
            = decoder.frameAt(std::max(sourceSeconds, 0.0), FrameSelection::atOrBefore);
        const QSize natural = decoder.naturalSize();
        canvasDecoderPool().give(std::move(lease));
        if (!frame || frame->image.isNull())
            return std::nullopt;
        const int naturalEdge = std::max(natural.width(), natural.height());
        const int edge = std::max(frame->image.width(), frame->image.height());
        return ScaledVideoFrame { frame->image, naturalEdge > 0 ? std::min(double(edge) / naturalEdge, 1.0) : 1.0 };
    } catch (const VelotrineError&) {
        return std::nullopt; // a damaged stream is opened afresh next time
    }
}

} // namespace velotrine::ExportFrameRenderer
