#include "Features/MediaPreviews/MediaBinPreviewCache.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Imaging/ImageDownscale.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Platform/Media/VideoDecoderPool.h"
#include "Platform/Media/VideoFrameGrabbing.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kScrubReaderWindow = 0.5;

bool isImported(const QString& relativePath)
{
    return relativePath.startsWith(QLatin1String("Media/Imported/"))
        || relativePath.startsWith(QLatin1String("Audio/Imported/"));
}

std::optional<MediaImportService::Kind> kindOf(const MediaReference& media)
{
    return MediaImportService::classify(media.relativePath);
}

// The item's file when the path is accepted and a file is there.
std::optional<QString> existingFile(const QString& root, const QString& relativePath)
{
    if (root.isEmpty())
        return std::nullopt;
    std::optional<QString> file = resolvePackagePath(root, relativePath);
    if (!file || !QFileInfo(*file).isFile())
        return std::nullopt;
    return file;
}

// A service's future that never ends without a value: a dropped one (its worker gone) reads as a
// failure instead of leaving the awaiting load nothing to read.
template <typename T> QFuture<T> settled(QFuture<T> future)
{
    return future.onCanceled([] { return T(); });
}

qint64 frameCost(const QImage& image) { return 4 * std::max<qint64>(1, qint64(image.width()) * image.height()); }

constexpr qint64 kMaxImageFileBytes = 256 * 1024 * 1024;
// Decoders kept open for scrubbing: the item under the pointer and the one before it.
constexpr int kScrubDecoders = 2;
constexpr int kPreviewDecoders = 4;

// The workers of one cache, owned by it (a child object): the two preview loads decode on
// `previews`, the one scrub grab on `scrub`, each with decoders kept open between grabs.
// Destroyed after the cache's own members; it waits for what the workers hold, which is at most
// one step of each running load and one scrub grab.
class PreviewWorkers : public QObject {
public:
    explicit PreviewWorkers(QObject* parent)
        : QObject(parent)
        , previewDecoders(kPreviewDecoders, 1)
        , scrubDecoders(kScrubDecoders, 0)
        , generator(&openAudioSampleSource)
        , proxies(std::make_shared<ProxyGenerator>())
    {
        previews.setMaxThreadCount(MediaBinPreviewCache::kMaxConcurrent);
        scrub.setMaxThreadCount(1);
    }
    ~PreviewWorkers() override
    {
        for (QThreadPool* pool : { &previews, &scrub })
            pool->waitForDone();
    }

    QThreadPool previews;
    QThreadPool scrub;
    VideoDecoderPool previewDecoders;
    VideoDecoderPool scrubDecoders;
    WaveformGenerator generator;
    FFmpegMediaProbe probe;
    std::shared_ptr<ProxyGenerator> proxies;
};

using Grab = QImage (*)(const QString&, double, double, VideoDecoderPool*);

QImage generatorGrab(const QString& path, double seconds, double maxPixel, VideoDecoderPool* pool)
{
    return VideoFrameGrabbing::grabWithGenerator(path, seconds, maxPixel, pool);
}

QImage readerGrab(const QString& path, double seconds, double maxPixel, VideoDecoderPool* pool)
{
    return VideoFrameGrabbing::grabWithReader(path, seconds, maxPixel, kScrubReaderWindow, pool);
}

std::function<QFuture<QImage>(const QString&, double, double)> grabOn(
    QThreadPool* pool, VideoDecoderPool* decoders, Grab grab)
{
    return [pool, decoders, grab](const QString& path, double seconds, double maxPixel) {
        return QtConcurrent::run(pool, [=]() noexcept {
            try {
                return grab(path, seconds, maxPixel, decoders);
            } catch (...) {
                return QImage(); // callers take a failed grab as no picture
            }
        });
    };
}

} // namespace

bool MediaBinPreviewCache::Preview::operator==(const Preview& other) const
{
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::image:
        return image.cacheKey() == other.image.cacheKey();
    case Kind::waveform:
        return levels == other.levels;
    case Kind::failed:
        return true;
    }
    return false;
}

MediaBinPreviewCache::MediaBinPreviewCache(QObject* parent)
    : MediaBinPreviewCache(Services {}, parent)
{
    m_services = defaultServices(this);
}

MediaBinPreviewCache::MediaBinPreviewCache(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_scrubFrames(kScrubFrameLimit, kScrubByteLimit)
{
}

MediaBinPreviewCache::~MediaBinPreviewCache() = default;

QString MediaBinPreviewCache::scrubKey(const QUuid& id, double seconds)
{
    return MediaPreviewKeys::frameKey(uuidString(id), seconds);
}

double MediaBinPreviewCache::thumbnailTime(double duration)
{
    return std::max(0.05, std::min(std::max(duration - 0.05, 0.0), 0.12 * duration));
}

std::vector<float> MediaBinPreviewCache::normalizedLevels(std::vector<float> levels)
{
    if (levels.empty())
        return levels;
    const float peak = *std::max_element(levels.begin(), levels.end());
    if (peak > 0.0001f) {
        for (float& level : levels)
            level = std::min(level / peak, 1.0f);
    }
    return levels;
}

std::optional<MediaBinPreviewCache::Preview> MediaBinPreviewCache::preview(const QUuid& id) const
{
    const auto found = m_previews.constFind(id);
    return found == m_previews.constEnd() ? std::nullopt : std::optional(found.value());
}

std::optional<MediaBinPreviewCache::Detail> MediaBinPreviewCache::detail(const QUuid& id) const
{
    const auto found = m_details.constFind(id);
    return found == m_details.constEnd() ? std::nullopt : std::optional(found.value());
}

std::optional<QString> MediaBinPreviewCache::preferredVideoURL(const QUuid& id) const
{
    const auto found = m_preferredVideoURLs.constFind(id);
    return found == m_preferredVideoURLs.constEnd() ? std::nullopt : std::optional(found.value());
}

QList<QUuid> MediaBinPreviewCache::queuedIDs() const
{
    QList<QUuid> ids;
    for (const Queued& item : m_queue)
        ids.append(item.media.id);
    return ids;
}

QImage MediaBinPreviewCache::scrubFrame(const QUuid& id, double seconds) const
{
    return m_scrubFrames.get(scrubKey(id, seconds)).value_or(QImage());
}

void MediaBinPreviewCache::ensure(const MediaReference& media, const QString& root)
{
    if (m_previews.contains(media.id) || m_inflight.contains(media.id))
        return;
    if (std::any_of(m_queue.begin(), m_queue.end(), [&](const Queued& q) { return q.media.id == media.id; }))
        return;
    m_queue.push_back({ media, root });
    pumpQueue();
    emit loadStateChanged();
}

void MediaBinPreviewCache::pumpQueue()
{
    while (m_inflight.size() < kMaxConcurrent && !m_queue.empty()) {
        Queued item = std::move(m_queue.front());
        m_queue.pop_front();
        startLoad(item);
    }
}

void MediaBinPreviewCache::storePreview(const QUuid& id, Preview preview, bool queuedSignal)
{
    m_previews.insert(id, std::move(preview));
    if (!queuedSignal) {
        emit previewsChanged();
        return;
    }
    // A paint may have asked: it must not be painted again from inside itself.
    if (std::exchange(m_previewSignalPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_previewSignalPending = false;
        emit previewsChanged();
    });
}

void MediaBinPreviewCache::startLoad(const Queued& item)
{
    const MediaReference& media = item.media;
    if (m_previews.contains(media.id))
        return;
    const std::optional<MediaImportService::Kind> kind = kindOf(media);
    const std::optional<QString> file = kind ? existingFile(item.root, media.relativePath) : std::nullopt;
    if (!file) {
        storePreview(media.id, Preview::failed(), true);
        return;
    }
    m_inflight.insert(media.id);
    const double duration = media.duration ? media.duration->seconds : 0;
    const int generation = m_generation;

    [](QPointer<MediaBinPreviewCache> self, MediaReference media, QString root, QString file,
        MediaImportService::Kind kind, double duration, int generation) -> QCoro::Task<> {
        const QUuid id = media.id;
        const auto stale = [&] { return !self || self->m_generation != generation; };
        const Services services = self->m_services;
        if (kind == MediaImportService::Kind::video) {
            const QString url = self->resolvedVideoFile(media, root, file);
            self->m_preferredVideoURLs.insert(id, url);
            emit self->preferredVideoURLsChanged();
            const double d = std::max(duration > 0 ? duration : 1.0, 0.001);
            const double t = thumbnailTime(d);
            // The frame decodes while the sound is measured; both are stored in their order.
            QFuture<QImage> frame = settled(services.grabWithGenerator(url, t, kPreviewMaxPixel));
            const int tracks = co_await settled(services.audioTrackCount(url));
            std::vector<float> levels;
            if (tracks > 0 && !stale()) {
                const std::optional<WaveformGenerator::Waveform> waveform
                    = co_await settled(services.waveform(url, kWaveformBins));
                if (waveform)
                    levels = waveform->samples;
            }
            if (stale())
                co_return;
            self->m_details.insert(id, Detail { d, !levels.empty(), levels });
            emit self->detailsChanged();
            QImage picture = co_await frame;
            if (picture.isNull() && !stale())
                picture = co_await settled(services.grabWithReader(url, t, kPreviewMaxPixel));
            if (stale())
                co_return;
            self->storePreview(id, picture.isNull() ? Preview::failed() : Preview::picture(picture));
        } else if (kind == MediaImportService::Kind::audio) {
            const std::optional<WaveformGenerator::Waveform> waveform
                = co_await settled(services.waveform(file, kWaveformBins));
            if (stale())
                co_return;
            if (!waveform) {
                self->storePreview(id, Preview::failed());
            } else {
                std::vector<float> levels = normalizedLevels(waveform->samples);
                self->storePreview(id, Preview::waveform(levels));
                self->m_details.insert(id, Detail { std::max(waveform->duration, 0.001), true, levels });
                emit self->detailsChanged();
            }
        } else {
            const QImage picture = co_await settled(services.decodeImage(file, kPreviewMaxPixel));
            if (stale())
                co_return;
            self->storePreview(id, picture.isNull() ? Preview::failed() : Preview::picture(picture));
        }
        if (!stale())
            self->finishLoad(id, generation);
    }(this, media, item.root, *file, *kind, duration, generation);
}

void MediaBinPreviewCache::finishLoad(const QUuid& id, int generation)
{
    if (generation != m_generation)
        return;
    m_inflight.remove(id);
    pumpQueue();
    emit loadStateChanged();
}

QString MediaBinPreviewCache::resolvedVideoFile(const MediaReference& media, const QString& root, const QString& file)
{
    if (!isImported(media.relativePath))
        return file;
    // The source plays while its proxy is made: waiting would hold a load slot for a transcode.
    requestProxy(media, root);
    if (QFileInfo(file).isFile())
        return file;
    const QString proxyPath = EditProxyPaths::importedProxyRelativePath(media.relativePath, kProxyMaxEdge);
    if (const std::optional<QString> proxy = existingFile(root, proxyPath))
        return *proxy;
    return file;
}

void MediaBinPreviewCache::requestProxy(const MediaReference& media, const QString& root)
{
    if (!m_services.ensureProxy || m_proxyAsked.contains(media.id))
        return;
    m_proxyAsked.insert(media.id);
    m_proxyQueue.emplace_back(root, media.relativePath);
    pumpProxies();
}

void MediaBinPreviewCache::pumpProxies()
{
    if (m_proxyRunning || m_proxyQueue.empty())
        return;
    const auto [root, relativePath] = m_proxyQueue.front();
    m_proxyQueue.pop_front();
    m_proxyRunning = true;
    [](QPointer<MediaBinPreviewCache> self, QFuture<void> done) -> QCoro::Task<> {
        co_await done;
        if (!self)
            co_return;
        self->m_proxyRunning = false;
        self->pumpProxies();
    }(this, m_services.ensureProxy(root, relativePath, kProxyMaxEdge));
}

void MediaBinPreviewCache::ensureScrubFrame(const MediaReference& media, const QString& root, double seconds)
{
    const QString key = scrubKey(media.id, seconds);
    if (m_scrubFrames.contains(key) || m_scrubInflight.contains(key))
        return;
    if (kindOf(media) != MediaImportService::Kind::video)
        return;
    const std::optional<QString> file = existingFile(root, media.relativePath);
    if (!file)
        return;
    m_scrubInflight.insert(key);
    ScrubRequest request { key, root, media, *file, MediaPreviewKeys::quarterSecond(seconds) };
    if (!m_scrubRunning) {
        startScrub(std::move(request));
    } else {
        // The frame under the pointer now matters more than the one asked for before it.
        if (m_scrubWaiting)
            m_scrubInflight.remove(m_scrubWaiting->key);
        m_scrubWaiting = std::move(request);
    }
    emit loadStateChanged();
}

void MediaBinPreviewCache::startScrub(ScrubRequest request)
{
    m_scrubRunning = true;
    const QString url = resolvedVideoFile(request.media, request.root, request.file);
    [](QPointer<MediaBinPreviewCache> self, Services services, QString url, QString key, double time,
        int generation) -> QCoro::Task<> {
        QImage frame = co_await settled(services.scrubWithGenerator(url, time, kScrubMaxPixel));
        if (frame.isNull() && self && self->m_generation == generation)
            frame = co_await settled(services.scrubWithReader(url, time, kScrubMaxPixel));
        if (!self)
            co_return;
        self->m_scrubRunning = false;
        if (self->m_generation == generation) {
            self->m_scrubInflight.remove(key);
            if (!frame.isNull()) {
                self->m_scrubFrames.insert(key, frame, std::size_t(frameCost(frame)));
                emit self->scrubFramesChanged();
            }
        }
        if (std::optional<ScrubRequest> next = std::exchange(self->m_scrubWaiting, std::nullopt))
            self->startScrub(std::move(*next));
        emit self->loadStateChanged();
    }(this, m_services, url, request.key, request.time, m_generation);
}

MediaBinPreviewCache::Services MediaBinPreviewCache::defaultServices(QObject* owner)
{
    auto* workers = new PreviewWorkers(owner);
    Services services;
    services.audioTrackCount = [workers](const QString& path) {
        return QtConcurrent::run(&workers->previews, [probe = &workers->probe, path]() noexcept {
            try {
                const MediaAsset asset = probe->probe(path);
                return int(std::count_if(asset.tracks.begin(), asset.tracks.end(),
                    [](const MediaTrack& track) { return track.kind == MediaTrackKind::audio; }));
            } catch (...) {
                return 0;
            }
        });
    };
    services.waveform = [workers](const QString& path, int bins) {
        return workers->generator.generate(path, bins).then([](QFuture<WaveformGenerator::Waveform> done) noexcept {
            try {
                return std::optional(done.result());
            } catch (...) {
                return std::optional<WaveformGenerator::Waveform>();
            }
        });
    };
    services.grabWithGenerator = grabOn(&workers->previews, &workers->previewDecoders, &generatorGrab);
    services.grabWithReader = grabOn(&workers->previews, &workers->previewDecoders, &readerGrab);
    services.scrubWithGenerator = grabOn(&workers->scrub, &workers->scrubDecoders, &generatorGrab);
    services.scrubWithReader = grabOn(&workers->scrub, &workers->scrubDecoders, &readerGrab);
    services.decodeImage = [workers](const QString& path, double maxPixel) {
        return QtConcurrent::run(&workers->previews, [path, maxPixel]() noexcept {
            try {
                const std::optional<QImage> image
                    = readBoundedImageFile(path, kMaxImageFileBytes, int(std::lround(maxPixel)));
                return image ? downscale(*image, maxPixel) : QImage();
            } catch (...) {
                return QImage();
            }
        });
    };
    // The transcode may outlast the cache: it holds only the generator.
    services.ensureProxy
        = [proxies = workers->proxies](const QString& package, const QString& relativePath, int maxEdge) {
              return QtConcurrent::run([proxies, package, relativePath, maxEdge]() noexcept {
                  try {
                      proxies->ensureMediaProxy(package, relativePath, maxEdge);
                  } catch (...) {
                      // The source plays instead.
                  }
              });
          };
    return services;
}

void MediaBinPreviewCache::invalidateAll()
{
    ++m_generation;
    m_previews.clear();
    m_details.clear();
    m_preferredVideoURLs.clear();
    m_scrubFrames.clear();
    m_inflight.clear();
    m_scrubInflight.clear();
    m_scrubWaiting.reset();
    m_queue.clear();
    m_proxyAsked.clear();
    emit previewsChanged();
    emit detailsChanged();
    emit preferredVideoURLsChanged();
    emit scrubFramesChanged();
    emit loadStateChanged();
    emit generationChanged();
}

} // namespace velotrine

#include "moc_MediaBinPreviewCache.cpp"
