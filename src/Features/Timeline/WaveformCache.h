#pragma once

#include "Core/Audio/WaveformGenerator.h"
#include "Core/Media/ProjectTimelineCacheStore.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velotrine {

// The waveforms the timeline draws on its clips, one per media file and key, loaded at most two
// at a time: from the package's disk cache when it has them, else computed from the file and
// saved there. Confined to the main thread; painting only reads. Results of a load started
// before removeAll() are dropped.
class WaveformCache : public QObject {
    Q_OBJECT

public:
    struct CachedWaveform {
        std::vector<float> samples; // display levels 0...1 of the whole file; empty: no waveform
        double duration = 0.001; // seconds the levels span, never below 0.001
        bool operator==(const CachedWaveform&) const = default;
    };

    // What the cache reaches outside itself; tests pass fakes. The disk calls run on the
    // cache's workers, `generate` wherever its future says.
    struct Services {
        std::function<std::optional<ProjectTimelineCacheStore::WaveformArtifact>(
            const QString& package, const QString& key)>
            loadFromDisk;
        std::function<void(
            const ProjectTimelineCacheStore::WaveformArtifact&, const QString& package, const QString& key)>
            saveToDisk;
        std::function<QFuture<WaveformGenerator::Waveform>(const QString& path, int bins)> generate;
    };

    static constexpr int kMaxConcurrentLoads = 2;
    static constexpr int kTimelineBins = 1536;

    // The package's disk cache and a generator of its own over the media engine's audio, or
    // over `open`. Every job, the generator's included, runs at the background niceness.
    explicit WaveformCache(QObject* parent = nullptr);
    WaveformCache(AudioSampleSourceOpener open, QObject* parent);
    WaveformCache(Services services, QObject* parent = nullptr);
    ~WaveformCache() override;

    // Queues a load unless the key is loaded, queued or loading. No file-system call.
    // `package` empty: nothing is read from or written to disk.
    void ensureMediaWaveform(const QString& key, const QString& mediaPath, const QString& package, int bins);
    // Forgets every waveform and queued request; loads already running finish unseen.
    void removeAll();
    // The panel's own waveforms: stored without a change signal and without touching the queue.
    void storeOwnWaveform(const QString& key, CachedWaveform waveform);

    // The entry of `key`, or null when it is not loaded yet. Never reorders anything.
    const CachedWaveform* waveform(const QString& key) const;
    int generation() const { return m_generation; }
    int activeLoads() const { return m_activeLoads; }
    int pendingCount() const { return int(m_pending.size()); }
    bool isInflight(const QString& key) const { return m_inflight.contains(key); }

    // Levels scaled to their peak and eased for display; empty for silence.
    static std::vector<float> displayNormalize(const std::vector<float>& levels);
    // The levels under a clip's source window; at least one level unless the waveform has none.
    static std::vector<float> slice(const CachedWaveform& waveform, double sourceIn, double sourceDuration);

signals:
    void changed();

private:
    struct Request {
        QString key;
        QString mediaPath;
        QString package;
        int bins = 0;
        int epoch = 0;
    };

    void pumpQueue();
    void load(const Request& request);
    void generate(const Request& request);
    void store(const Request& request, CachedWaveform waveform);
    void finish(const Request& request);

    Services m_services;
    std::unique_ptr<WaveformGenerator> m_generator;
    QThreadPool m_workers;
    QHash<QString, CachedWaveform> m_waveforms;
    QSet<QString> m_inflight;
    std::deque<Request> m_pending;
    int m_activeLoads = 0;
    int m_loadEpoch = 0;
    int m_generation = 0;
};

} // namespace velotrine
