#include "Features/Timeline/FilmstripCache.h"

#include "Core/Media/MediaPreviewKeys.h"
#include "Core/Media/ProjectTimelineCacheStore.h"
#include "Features/Timeline/TimelineLogging.h"
#include "Platform/Imaging/BoundedImageReader.h"
#include "Platform/Media/BackgroundDecodePriority.h"
#include "Platform/Media/VideoDecoderPool.h"
#include "Platform/Media/VideoFrameGrabbing.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <limits>

namespace velotrine {

namespace {

// Decoders kept open for the media a timeline shows; each is used by one worker at a time.
constexpr int kOpenDecoders = 8;

std::optional<QImage> decodePicture(const std::optional<QByteArray>& bytes)
{
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readBoundedImage(buffer);
}

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

FilmstripCache::FilmstripCache(QObject* parent)
    : FilmstripCache(Services {}, parent)
{
    auto decoders = std::make_shared<VideoDecoderPool>(kOpenDecoders, 1);
    m_services.loadFromDisk = &ProjectTimelineCacheStore::loadFilmstrip;
    m_services.saveToDisk = &ProjectTimelineCacheStore::saveFilmstrip;
    m_services.modificationSeconds = &MediaPreviewKeys::modificationSeconds;
    m_services.grabFrames = [decoders](const QString& path, const QList<double>& times, double maxPixel) {
        return VideoFrameGrabbing::grabFrames(path, times, maxPixel, decoders.get());
    };
    m_services.loadStillData = &VideoFrameGrabbing::loadStillData;
    m_services.now = &steadySeconds;
}

FilmstripCache::FilmstripCache(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_images(std::numeric_limits<std::size_t>::max(), std::size_t(kMemoryLimitBytes))
    , m_sharedEpoch(std::make_shared<std::atomic<int>>(0))
{
    // Each job runs at the background niceness (atBackgroundPriority), below the canvas's paint.
    for (QThreadPool& worker : m_workers) {
        worker.setMaxThreadCount(1);
        worker.setObjectName(QStringLiteral("filmstrip"));
    }
}

FilmstripCache::~FilmstripCache()
{
    // Nothing queued starts any more; a running grab finishes and its result goes nowhere.
    m_sharedEpoch->fetch_add(1);
    for (QThreadPool& worker : m_workers)
        worker.waitForDone();
}

qint64 FilmstripCache::cost(const QImage& image)
{
    return 4 * std::max<qint64>(1, qint64(image.width()) * image.height());
}

bool FilmstripCache::canRetry(const QString& key) const
{
    const auto failed = m_failedAt.constFind(key);
    return failed == m_failedAt.constEnd() || m_services.now() - failed.value() >= kRetrySeconds;
}

void FilmstripCache::ensure(
    const QString& mediaPath, const QList<double>& times, bool still, double maxPixel, const QString& package)
{
    if (still) {
        const QString key = MediaPreviewKeys::stillKey(mediaPath);
        if (m_images.contains(key) || m_inflight.contains(key) || !canRetry(key))
            return;
        m_inflight.insert(key);
        m_pending.push_back({ mediaPath, times, true, maxPixel, package, m_loadEpoch });
        pumpQueue();
        return;
    }
    QList<double> missing;
    for (double time : times) {
        const QString key = MediaPreviewKeys::frameKey(mediaPath, time);
        if (!m_images.contains(key) && !m_inflight.contains(key) && canRetry(key))
            missing.append(time);
    }
    if (missing.isEmpty())
        return;
    for (double time : missing)
        m_inflight.insert(MediaPreviewKeys::frameKey(mediaPath, time));
    m_pending.push_back({ mediaPath, std::move(missing), false, maxPixel, package, m_loadEpoch });
    pumpQueue();
}

void FilmstripCache::removeAll()
{
    m_images.clear();
    m_inflight.clear();
    m_failedAt.clear();
    m_pending.clear();
    ++m_loadEpoch;
    m_sharedEpoch->store(m_loadEpoch);
    emit changed();
}

void FilmstripCache::pumpQueue()
{
    while (m_activeLoads < kMaxConcurrentLoads && !m_pending.empty()) {
        Request request = std::move(m_pending.front());
        m_pending.pop_front();
        ++m_activeLoads;
        start(request);
    }
}

QThreadPool& FilmstripCache::workerFor(const QString& path) { return m_workers[qHash(path) % m_workers.size()]; }

void FilmstripCache::start(const Request& request)
{
    if (request.epoch != m_loadEpoch)
        return finish();
    if (request.still)
        loadStill(request);
    else
        loadFrames(request);
}

void FilmstripCache::loadStill(const Request& request)
{
    auto read = atBackgroundPriority([services = m_services, request]() noexcept {
        StillLoad load;
        try {
            load.diskKey = MediaPreviewKeys::stillDiskKey(
                request.path, services.modificationSeconds(request.path), int(request.maxPixel));
            if (!request.package.isEmpty()) {
                load.image = decodePicture(services.loadFromDisk(request.package, load.diskKey));
                load.fromDisk = load.image.has_value();
            }
            if (!load.image)
                load.image = decodePicture(services.loadStillData(request.path, request.maxPixel));
        } catch (...) {
            load.image.reset(); // a still that cannot be made fails like an unreadable one
        }
        return load;
    });
    QtConcurrent::run(&workerFor(request.path), std::move(read)).then(this, [this, request](StillLoad load) {
        if (request.epoch != m_loadEpoch)
            return finish();
        const QString key = MediaPreviewKeys::stillKey(request.path);
        m_inflight.remove(key);
        if (load.image) {
            store(key, *load.image);
            if (!load.fromDisk)
                persist(request, *load.image, load.diskKey);
        } else {
            m_failedAt.insert(key, m_services.now());
        }
        finish();
    });
}

void FilmstripCache::loadFrames(const Request& request)
{
    auto read = atBackgroundPriority([services = m_services, request]() noexcept {
        FramesLoad load;
        try {
            load.modifiedSeconds = services.modificationSeconds(request.path);
            QHash<double, std::optional<QImage>> hits; // one read per distinct time
            for (double time : request.times) {
                if (request.package.isEmpty())
                    break;
                if (!hits.contains(time)) {
                    const QString diskKey = MediaPreviewKeys::filmstripDiskKey(
                        request.path, load.modifiedSeconds, time, int(request.maxPixel));
                    hits.insert(time, decodePicture(services.loadFromDisk(request.package, diskKey)));
                }
            }
            for (double time : request.times) {
                const std::optional<QImage> hit = hits.value(time);
                if (hit)
                    load.fromDisk.append({ time, *hit, QString() });
                else
                    load.missing.append(time);
            }
        } catch (...) {
            load.fromDisk.clear();
            load.missing = request.times;
        }
        return load;
    });
    QtConcurrent::run(&workerFor(request.path), std::move(read)).then(this, [this, request](FramesLoad load) {
        if (request.epoch != m_loadEpoch)
            return finish();
        for (const Picture& picture : load.fromDisk) {
            const QString key = MediaPreviewKeys::frameKey(request.path, picture.time);
            m_inflight.remove(key);
            store(key, picture.image);
        }
        if (load.missing.isEmpty())
            return finish();
        grabMissing(request, load);
    });
}

void FilmstripCache::grabMissing(const Request& request, const FramesLoad& load)
{
    auto grab = [services = m_services, request, missing = load.missing, epoch = m_sharedEpoch]() noexcept {
        std::map<double, QImage> frames;
        // Queued behind other work and no longer wanted: skip the decode.
        if (epoch->load() != request.epoch)
            return frames;
        try {
            frames = services.grabFrames(request.path, missing, request.maxPixel);
        } catch (...) {
            frames.clear();
        }
        return frames;
    };
    QtConcurrent::run(&workerFor(request.path), atBackgroundPriority(std::move(grab)))
        .then(this, [this, request, load](std::map<double, QImage> frames) {
            if (request.epoch != m_loadEpoch)
                return finish();
            for (double time : load.missing) {
                const QString key = MediaPreviewKeys::frameKey(request.path, time);
                m_inflight.remove(key);
                const auto found = frames.find(time);
                if (found != frames.end() && !found->second.isNull()) {
                    store(key, found->second);
                    persist(request, found->second,
                        MediaPreviewKeys::filmstripDiskKey(
                            request.path, load.modifiedSeconds, time, int(request.maxPixel)));
                } else {
                    m_failedAt.insert(key, m_services.now());
                }
            }
            finish();
        });
}

void FilmstripCache::store(const QString& key, const QImage& image)
{
    m_failedAt.remove(key);
    m_images.insert(key, image, std::size_t(cost(image)));
    emit changed();
}

void FilmstripCache::persist(const Request& request, const QImage& image, const QString& diskKey)
{
    if (request.package.isEmpty() || !m_services.saveToDisk)
        return;
    QThreadPool& worker = workerFor(request.path);
    auto write = [save = m_services.saveToDisk, image, package = request.package, diskKey]() noexcept {
        try {
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(kPersistJpegQuality);
            if (writer.write(image.convertToFormat(QImage::Format_RGB32)))
                save(jpeg, package, diskKey);
        } catch (const std::exception& error) {
            // The picture stays in memory; the disk cache simply misses it next time.
            qCWarning(lcTimeline).noquote() << "Thumbnail" << diskKey << "not cached:" << error.what();
        } catch (...) {
            qCWarning(lcTimeline).noquote() << "Thumbnail" << diskKey << "not cached";
        }
    };
    worker.start(atBackgroundPriority(std::move(write)));
}

void FilmstripCache::finish()
{
    --m_activeLoads;
    pumpQueue();
}

} // namespace velotrine

#include "moc_FilmstripCache.cpp"
