#pragma once

#include "Core/Audio/WaveformGenerator.h"
#include "Core/Models/MediaReference.h"
#include "Core/Utilities/LruCache.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velotrine {

// What the media bin and the asset library show of their media items, in memory only: one
// small preview per item (a picture, a waveform or a failure mark), the details of videos and
// sounds, the file a video plays from, and video frames for scrubbing per quarter second.
//
// Threads: the object lives on the main thread and every call is made there. Loads are
// main-thread coroutines that wait for the services (decodes on workers); at most two run at
// once, the rest wait in a first-in first-out queue. Every load and scrub grab remembers the
// generation it started in and stores nothing once invalidateAll() has raised it.
//
// Files: an item's file is resolvePackagePath(root, relativePath); a refused path counts as a
// missing file, so it is `failed`, gets no scrub frames and no file of it is opened. The kind
// comes from the extension of relativePath alone.
//
// Memory: previews and details stay until invalidateAll(); scrub frames are an LRU bounded by
// bytes and count, and an evicted frame is grabbed again when asked for.
class MediaBinPreviewCache : public QObject {
    Q_OBJECT

public:
    struct Preview {
        enum class Kind { image, waveform, failed };
        Kind kind = Kind::failed;
        QImage image; // image
        std::vector<float> levels; // waveform

        static Preview failed() { return {}; }
        static Preview picture(QImage image) { return { Kind::image, std::move(image), {} }; }
        static Preview waveform(std::vector<float> levels) { return { Kind::waveform, {}, std::move(levels) }; }
        // Pictures are equal when they share their data.
        bool operator==(const Preview& other) const;
    };

    struct Detail {
        double duration = 0.001; // seconds, at least 0.001
        bool hasEmbeddedAudio = false; // a video has sound with levels; always true for audio
        std::vector<float> audioWaveform; // 256 levels, or empty
        bool operator==(const Detail&) const = default;
    };

    // The work the cache hands out; tests pass fakes that hold and release each step. Every
    // future finishes (none carries an exception) and may finish on any thread; a null picture
    // or no waveform is a failure.
    struct Services {
        std::function<QFuture<int>(const QString& path)> audioTrackCount; // 0 when the probe fails
        std::function<QFuture<std::optional<WaveformGenerator::Waveform>>(const QString& path, int bins)> waveform;
        // A frame upright within a 2·maxPixel square, ±0.2 s.
        std::function<QFuture<QImage>(const QString& path, double seconds, double maxPixel)> grabWithGenerator;
        // The first frame of a half-second window, within a maxPixel square.
        std::function<QFuture<QImage>(const QString& path, double seconds, double maxPixel)> grabWithReader;
        // The scrub grabs: the same, on decoders kept open between calls.
        std::function<QFuture<QImage>(const QString& path, double seconds, double maxPixel)> scrubWithGenerator;
        std::function<QFuture<QImage>(const QString& path, double seconds, double maxPixel)> scrubWithReader;
        // An image file decoded bounded and scaled, at most maxPixel a side; null when refused.
        std::function<QFuture<QImage>(const QString& path, double maxPixel)> decodeImage;
        // Makes or refreshes the edit proxy of an imported video; failures are swallowed.
        std::function<QFuture<void>(const QString& package, const QString& relativePath, int maxEdge)> ensureProxy;
    };

    static constexpr int kMaxConcurrent = 2;
    static constexpr int kWaveformBins = 256;
    static constexpr double kPreviewMaxPixel = 96;
    static constexpr double kScrubMaxPixel = 160;
    static constexpr int kProxyMaxEdge = 720;
    static constexpr std::size_t kScrubFrameLimit = 512;
    static constexpr std::size_t kScrubByteLimit = 64 * 1024 * 1024;

    // With the media engine's probe, waveform generator, grabs, image decode and proxies.
    explicit MediaBinPreviewCache(QObject* parent = nullptr);
    MediaBinPreviewCache(Services services, QObject* parent = nullptr);
    ~MediaBinPreviewCache() override;

    // Asks for the item's preview; returns at once. Nothing happens for an item that has a
    // preview (failed too), is loading or is queued. An item that is unsupported or whose file
    // is missing becomes failed when it leaves the queue; that change is signalled on the
    // next event-loop turn, so a paint may call this.
    void ensure(const MediaReference& media, const QString& root);
    // Asks for the video frame of the item at t (quantised to a quarter second). At most one
    // grab runs; a newer request replaces the one waiting, which may be asked for again.
    void ensureScrubFrame(const MediaReference& media, const QString& root, double seconds);
    // The stored scrub frame of the item at t, or a null image; starts no work.
    QImage scrubFrame(const QUuid& id, double seconds) const;
    // Forgets everything; running work stores nothing.
    void invalidateAll();

    std::optional<Preview> preview(const QUuid& id) const;
    std::optional<Detail> detail(const QUuid& id) const;
    std::optional<QString> preferredVideoURL(const QUuid& id) const;
    const QHash<QUuid, Preview>& previews() const { return m_previews; }
    const QHash<QUuid, Detail>& details() const { return m_details; }
    const QSet<QUuid>& inflight() const { return m_inflight; }
    const QSet<QString>& scrubInflight() const { return m_scrubInflight; }
    QList<QUuid> queuedIDs() const;
    int generation() const { return m_generation; }
    std::size_t scrubFrameCount() const { return m_scrubFrames.count(); }
    std::size_t scrubFrameBytes() const { return m_scrubFrames.cost(); }

    // "<UUID>|<q(t)>".
    static QString scrubKey(const QUuid& id, double seconds);
    // max(0.05, min(max(d − 0.05, 0), 0.12·d)).
    static double thumbnailTime(double duration);
    // Levels divided by their peak when it is above 0.0001, none above 1.
    static std::vector<float> normalizedLevels(std::vector<float> levels);
    // The media engine's services, each cache with its own workers and generator.
    static Services defaultServices(QObject* owner);

signals:
    void previewsChanged();
    void detailsChanged();
    void preferredVideoURLsChanged();
    void scrubFramesChanged();
    void generationChanged();
    // `inflight`, `queue` or `scrubInflight` changed.
    void loadStateChanged();

private:
    struct Queued {
        MediaReference media;
        QString root;
    };
    struct ScrubRequest {
        QString key;
        QString root;
        MediaReference media;
        QString file;
        double time = 0;
    };

    void pumpQueue();
    void startLoad(const Queued& item);
    void finishLoad(const QUuid& id, int generation);
    void storePreview(const QUuid& id, Preview preview, bool queuedSignal = false);
    QString resolvedVideoFile(const MediaReference& media, const QString& root, const QString& file);
    void requestProxy(const MediaReference& media, const QString& root);
    void pumpProxies();
    void startScrub(ScrubRequest request);

    Services m_services;
    QHash<QUuid, Preview> m_previews;
    QHash<QUuid, Detail> m_details;
    QHash<QUuid, QString> m_preferredVideoURLs;
    mutable LruCache<QString, QImage> m_scrubFrames;
    QSet<QString> m_scrubInflight;
    QSet<QUuid> m_inflight;
    std::deque<Queued> m_queue;
    int m_generation = 0;
    bool m_scrubRunning = false;
    std::optional<ScrubRequest> m_scrubWaiting;
    // Proxy requests, one at a time, once per item per generation.
    QSet<QUuid> m_proxyAsked;
    std::deque<std::pair<QString, QString>> m_proxyQueue; // (root, relativePath)
    bool m_proxyRunning = false;
    bool m_previewSignalPending = false;
};

} // namespace velotrine
