#include "Render/Frame/FrameCaches.h"

#include "Core/Export/ExportMemoryBudget.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/VideoDecoderPool.h"
#include "Render/Frame/RenderCacheBudget.h"
#include "Render/Text/StyledTextPainter.h"

#include <QCoreApplication>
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

// The scrub waits on the one picture converted at its end, scaled to the canvas (the slowest
// of libswscale's paths): its slices run side by side.
constexpr int kCanvasConversionThreads = 4;

} // namespace

namespace {

// A cache's share of what its set asks, in parts of a whole. `read`: read from files, or drawn
// from them without their identity in the key, so emptied when a project is opened.
struct Share {
    KeptCacheKind kind;
    int parts;
    bool read;
};

// What a set asks for its frame budget, in sixteenths of it: six for video frames, three for the
// layers' shadows, three for the overlay pictures (a frame's few pictures at the size drawn must
// fit, or each frame reads them all again), two for each of the others.
constexpr Share kFrameShares[] = {
    { KeptCacheKind::videoOverlayFrames, 6, true },
    { KeptCacheKind::layerShadows, 3, false },
    { KeptCacheKind::overlayImages, 3, true },
    { KeptCacheKind::cameraFrames, 2, true },
    { KeptCacheKind::backgroundPictures, 2, true },
};

// What the drawing caches ask on top, in quarters of a drawn picture (that of the set's output,
// at least a 1920 x 1080 one): each holds what its own uses draw again, a few pictures of the
// layers it keeps. The layers' shadows get such a share besides their frame share: a canvas
// shows its layers at several sizes (a zoom, a preview), each with a shadow of its own.
constexpr Share kDrawingShares[] = {
    { KeptCacheKind::layerShadows, 32, false },
    { KeptCacheKind::frameUnderlays, 16, true },
    { KeptCacheKind::lowerLayers, 48, true },
    { KeptCacheKind::scaledScreens, 40, true }, // two, twice the frame under a zoom
    { KeptCacheKind::newestScreens, 8, true },
    { KeptCacheKind::newestBackgrounds, 4, true },
    { KeptCacheKind::layerMasks, 64, false }, // at two pixels a point
    { KeptCacheKind::turnedMasks, 24, false },
    { KeptCacheKind::textSprites, 48, false }, // a dozen texts of a whole frame each
    { KeptCacheKind::textShadows, 16, false },
    { KeptCacheKind::gradients, 16, false },
    { KeptCacheKind::strokes, 4, false },
    { KeptCacheKind::featheredPictures, 4, true },
    { KeptCacheKind::cameraBubbles, 24, true },
    { KeptCacheKind::keptOverlays, 32, true },
    { KeptCacheKind::gradedOverlays, 24, true },
    { KeptCacheKind::newestOverlays, 4, true },
    { KeptCacheKind::cursorPictures, 4, false }, // by file state
    { KeptCacheKind::cursorSprites, 4, false }, // by content
    { KeptCacheKind::cursorGlyphs, 4, false },
};
// The background picture in use beyond its share (a 4K wallpaper in a 1080p export).
constexpr int kBackgroundReserveQuarters = 16;

constexpr int drawingQuarters()
{
    int sum = kBackgroundReserveQuarters;
    for (const Share& share : kDrawingShares)
        sum += share.parts;
    return sum;
}

// Each kind has a share, and one `read`.
constexpr bool everyKindShared()
{
    for (std::size_t kind = 0; kind < kKeptCacheKinds; ++kind) {
        int shares = 0;
        int read = 0;
        for (const Share& share : kFrameShares) {
            shares += std::size_t(share.kind) == kind ? 1 : 0;
            read += std::size_t(share.kind) == kind && share.read ? 1 : 0;
        }
        for (const Share& share : kDrawingShares) {
            shares += std::size_t(share.kind) == kind ? 1 : 0;
            read += std::size_t(share.kind) == kind && share.read ? 1 : 0;
        }
        if (shares == 0 || (read != 0 && read != shares))
            return false;
    }
    return true;
}
static_assert(everyKindShared(), "each kept cache has a share");

std::int64_t defaultFrameBudget() { return ExportMemoryBudget::frameCacheBytes(QSize(1920, 1080)); }

// A drawn picture's bytes for the drawing caches' shares.
std::int64_t drawingPictureBytes(std::int64_t frameBudget)
{
    return std::max(frameBudget, defaultFrameBudget()) / ExportMemoryBudget::kFrameCacheShare;
}

bool isRead(KeptCacheKind kind)
{
    for (const Share& share : kFrameShares)
        if (share.kind == kind)
            return share.read;
    for (const Share& share : kDrawingShares)
        if (share.kind == kind)
            return share.read;
    return true;
}

// The caches' bounds by count.
constexpr std::size_t kVideoOverlayFrames = 2048;
constexpr std::size_t kOverlayImages = 256;
constexpr std::size_t kCameraFrames = 1024;
constexpr std::size_t kBackgroundPictures = 256;

thread_local FrameCacheSet* t_scopedFrameCaches = nullptr;

// The application's set, made on first use; the application object's end lets it go (a program
// without one keeps it to its end).
std::mutex g_applicationMutex;
std::shared_ptr<FrameCacheSet>* g_application = nullptr; // guarded by g_applicationMutex
std::atomic<FrameCacheSet*> g_applicationCaches { nullptr };

void releaseApplicationCaches()
{
    const std::lock_guard lock(g_applicationMutex);
    g_applicationCaches.store(nullptr, std::memory_order_release);
    delete std::exchange(g_application, nullptr);
}

FrameCacheSet& applicationCaches()
{
    if (FrameCacheSet* caches = g_applicationCaches.load(std::memory_order_acquire))
        return *caches;
    const std::lock_guard lock(g_applicationMutex);
    if (!g_application) {
        g_application = new std::shared_ptr<FrameCacheSet>(FrameCacheSet::make(defaultFrameBudget()));
        if (QCoreApplication::instance())
            qAddPostRoutine(releaseApplicationCaches);
        g_applicationCaches.store(g_application->get(), std::memory_order_release);
    }
    return **g_application;
}

} // namespace

FrameCache& videoOverlayFrameCache()
{
    return FrameCacheScope::caches().kept<FrameCache>(KeptCacheKind::videoOverlayFrames, kVideoOverlayFrames);
}

FrameCache& imageOverlayCache()
{
    return FrameCacheScope::caches().kept<FrameCache>(KeptCacheKind::overlayImages, kOverlayImages);
}

FrameCache& cameraFrameCache()
{
    return FrameCacheScope::caches().kept<FrameCache>(KeptCacheKind::cameraFrames, kCameraFrames);
}

FrameCache& backgroundFrameCache()
{
    return FrameCacheScope::caches().kept<FrameCache>(KeptCacheKind::backgroundPictures, kBackgroundPictures);
}

void setFrameCacheBudget(std::int64_t bytes) { applicationCaches().setFrameBudget(bytes); }

std::shared_ptr<FrameCacheSet> FrameCacheSet::make(std::int64_t frameBudgetBytes)
{
    return std::make_shared<FrameCacheSet>(Made {}, frameBudgetBytes);
}

FrameCacheSet::FrameCacheSet(Made, std::int64_t frameBudgetBytes)
    : m_frameBudget(std::max<std::int64_t>(frameBudgetBytes, 0))
{
    RenderCacheBudget::join(this);
}

FrameCacheSet::~FrameCacheSet() { RenderCacheBudget::leave(this); }

std::int64_t FrameCacheSet::neededBytes() const
{
    const std::lock_guard lock(m_mutex);
    return neededLocked();
}

std::int64_t FrameCacheSet::neededLocked() const
{
    return m_frameBudget + drawingPictureBytes(m_frameBudget) * drawingQuarters() / 4;
}

double FrameCacheSet::grantedFraction() const
{
    const std::int64_t need = neededLocked();
    return need > 0 ? std::min(double(m_granted) / double(need), 1.0) : 0;
}

std::int64_t FrameCacheSet::grantedBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_granted;
}

std::size_t FrameCacheSet::keptBytes() const
{
    const std::lock_guard lock(m_mutex);
    std::size_t bytes = 0;
    for (const std::unique_ptr<KeptCache>& cache : m_owned)
        bytes += cache ? cache->keptBytes() : 0;
    return bytes;
}

std::size_t FrameCacheSet::keptBytes(KeptCacheKind kind) const
{
    const std::lock_guard lock(m_mutex);
    const std::unique_ptr<KeptCache>& cache = m_owned[std::size_t(kind)];
    return cache ? cache->keptBytes() : 0;
}

void FrameCacheSet::setFrameBudget(std::int64_t frameBudgetBytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_frameBudget = std::max<std::int64_t>(frameBudgetBytes, 0);
    }
    RenderCacheBudget::shareOut();
}

void FrameCacheSet::clearRead()
{
    const std::lock_guard lock(m_mutex);
    for (std::size_t kind = 0; kind < kKeptCacheKinds; ++kind)
        if (m_owned[kind] && isRead(KeptCacheKind(kind)))
            m_owned[kind]->clear();
}

void FrameCacheSet::clear()
{
    const std::lock_guard lock(m_mutex);
    for (const std::unique_ptr<KeptCache>& cache : m_owned)
        if (cache)
            cache->clear();
}

KeptCache& FrameCacheSet::keep(KeptCacheKind kind, const Maker& make)
{
    const std::lock_guard lock(m_mutex);
    std::unique_ptr<KeptCache>& owned = m_owned[std::size_t(kind)];
    if (!owned) {
        owned = make(shareOf(kind));
        if (kind == KeptCacheKind::backgroundPictures)
            static_cast<HeldCache<FrameCache>&>(*owned).cache.setMaxBeyondCost(reserveBytes());
        m_kept[std::size_t(kind)].store(owned.get(), std::memory_order_release);
    }
    return *owned;
}

std::size_t FrameCacheSet::reserveBytes() const
{
    return std::size_t(double(drawingPictureBytes(m_frameBudget)) * kBackgroundReserveQuarters / 4 * grantedFraction());
}

void FrameCacheSet::grant(std::int64_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_granted = std::max<std::int64_t>(bytes, 0);
    for (std::size_t kind = 0; kind < kKeptCacheKinds; ++kind) {
        if (!m_owned[kind])
            continue;
        m_owned[kind]->setMaxBytes(shareOf(KeptCacheKind(kind)));
        if (KeptCacheKind(kind) == KeptCacheKind::backgroundPictures)
            static_cast<HeldCache<FrameCache>&>(*m_owned[kind]).cache.setMaxBeyondCost(reserveBytes());
    }
}

std::size_t FrameCacheSet::shareOf(KeptCacheKind kind) const
{
    double asked = 0;
    for (const Share& share : kFrameShares)
        if (share.kind == kind)
            asked += double(m_frameBudget) * share.parts / 16;
    for (const Share& share : kDrawingShares)
        if (share.kind == kind)
            asked += double(drawingPictureBytes(m_frameBudget)) * share.parts / 4;
    // Each cache gets the same fraction of what it asks as the set of what it needs.
    return std::size_t(asked * grantedFraction());
}

FrameCacheScope::FrameCacheScope(FrameCacheSet* caches)
    : m_previous(std::exchange(t_scopedFrameCaches, caches))
{
}

FrameCacheScope::~FrameCacheScope() { t_scopedFrameCaches = m_previous; }

FrameCacheSet* FrameCacheScope::current() { return t_scopedFrameCaches; }

FrameCacheSet& FrameCacheScope::caches() { return t_scopedFrameCaches ? *t_scopedFrameCaches : applicationCaches(); }

void startWithCaches(std::function<void()> work, QThreadPool* pool)
{
    std::shared_ptr<FrameCacheSet> caches = FrameCacheScope::caches().shared_from_this();
    (pool ? pool : QThreadPool::globalInstance())->start([caches = std::move(caches), work = std::move(work)] {
        const FrameCacheScope scope(caches.get());
        work();
    });
}

void clearReadFrameCaches()
{
    RenderCacheBudget::forEachSet([](FrameCacheSet& caches) { caches.clearRead(); });
    decoderPool().clear();
}

void clearFrameCaches()
{
    RenderCacheBudget::forEachSet([](FrameCacheSet& caches) { caches.clear(); });
    StyledTextPainter::clearCaches(); // and every thread lays its texts out again
    decoderPool().clear();
    canvasDecoderPool().clear();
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
    static QMutex mutex;
    static QSet<QString> reading; // guarded by mutex
    static QHash<QString, QDateTime> unreadable; // guarded by mutex: by the file's time then
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        QMutexLocker lock(&mutex);
        const bool underWay = reading.contains(key);
        // A read that ended since the look above has left its picture: it is not read twice.
        if (!underWay) {
            if (std::optional<QImage> cached = lookup())
                return cached;
        }
        noteUnfinishedPicture();
        if (underWay)
            return std::nullopt;
        if (const auto failed = unreadable.constFind(key); failed != unreadable.constEnd() && *failed == modified)
            return std::nullopt;
        reading.insert(key);
    }
    startWithCaches([key, modified, read = std::move(read), arrived = std::move(arrived)] {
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
        decoder.setConversionThreads(kCanvasConversionThreads);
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
