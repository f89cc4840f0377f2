#pragma once

#include "Core/Utilities/LruCache.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velotrine {

// The pictures the timeline draws inside clip blocks: the first and last frames of video clips
// and the still of image clips, at most two loads at a time, from the package's disk cache when
// it has them, else from the media file (then saved to the disk cache as JPEG). Held in memory
// within 128 MiB, earliest stored evicted first; reading never protects a picture. Keys come
// from MediaPreviewKeys (frameKey, stillKey). Confined to the main thread; the loads run on two
// low-priority workers, each media file always on the same one so its decoder stays warm.
// Results of a load started before removeAll() are dropped.
class FilmstripCache : public QObject {
    Q_OBJECT

public:
    // What the cache reaches outside itself; tests pass fakes. Every call but `now` runs on a
    // worker; `now` is a steady clock in seconds, read on the main thread.
    struct Services {
        std::function<std::optional<QByteArray>(const QString& package, const QString& key)> loadFromDisk;
        std::function<void(const QByteArray& jpeg, const QString& package, const QString& key)> saveToDisk;
        std::function<double(const QString& path)> modificationSeconds;
        std::function<std::map<double, QImage>(const QString& path, const QList<double>& times, double maxPixel)>
            grabFrames;
        std::function<std::optional<QByteArray>(const QString& path, double maxPixel)> loadStillData;
        std::function<double()> now;
    };

    static constexpr int kMaxConcurrentLoads = 2;
    static constexpr qint64 kMemoryLimitBytes = 134'217'728;
    // A failed key is asked for again only this long after its failure.
    static constexpr double kRetrySeconds = 0.75;
    static constexpr int kPersistJpegQuality = 72;

    // The package's disk cache, the media engine's grabs and the steady clock.
    explicit FilmstripCache(QObject* parent = nullptr);
    FilmstripCache(Services services, QObject* parent = nullptr);
    ~FilmstripCache() override;

    // Queues the pictures of `mediaPath` that are not held, in flight or recently failed: the
    // frames at `times`, or its still when `still` is set. No file-system call. `package`
    // empty: no disk cache is read or written.
    void ensure(
        const QString& mediaPath, const QList<double>& times, bool still, double maxPixel, const QString& package);
    // Forgets every picture, failure and queued request; loads already running finish unseen.
    void removeAll();

    // The picture under a frame or still key; never reorders anything.
    std::optional<QImage> image(const QString& key) const { return m_images.peek(key); }
    qint64 memoryCost() const { return qint64(m_images.cost()); }
    int loadEpoch() const { return m_loadEpoch; }
    int activeLoads() const { return m_activeLoads; }
    int pendingCount() const { return int(m_pending.size()); }
    bool isInflight(const QString& key) const { return m_inflight.contains(key); }

    // The memory estimate of a picture: four bytes a pixel.
    static qint64 cost(const QImage& image);

signals:
    void changed();

private:
    struct Request {
        QString path;
        QList<double> times;
        bool still = false;
        double maxPixel = 0;
        QString package;
        int epoch = 0;
    };
    struct Picture {
        double time = 0;
        QImage image;
        QString diskKey;
    };
    struct FramesLoad {
        QList<Picture> fromDisk;
        QList<double> missing; // in request order
        double modifiedSeconds = 0;
    };
    struct StillLoad {
        std::optional<QImage> image;
        QString diskKey;
        bool fromDisk = false;
    };

    void pumpQueue();
    void start(const Request& request);
    void loadStill(const Request& request);
    void loadFrames(const Request& request);
    void grabMissing(const Request& request, const FramesLoad& load);
    void store(const QString& key, const QImage& image);
    void persist(const Request& request, const QImage& image, const QString& diskKey);
    void finish();
    bool canRetry(const QString& key) const;
    QThreadPool& workerFor(const QString& path);

    Services m_services;
    std::array<QThreadPool, 2> m_workers;
    LruCache<QString, QImage> m_images;
    QSet<QString> m_inflight;
    QHash<QString, double> m_failedAt;
    std::deque<Request> m_pending;
    int m_activeLoads = 0;
    int m_loadEpoch = 0;
    // The epoch the workers read to skip a grab queued before removeAll().
    std::shared_ptr<std::atomic<int>> m_sharedEpoch;
};

} // namespace velotrine
