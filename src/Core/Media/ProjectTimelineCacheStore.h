#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace velotrine {

// The rebuildable previews of the timeline, kept on disk inside each project package so that
// a project opened again shows its clip frames and waveforms without decoding its media. The
// file system is its only state: every operation is synchronous, takes no lock and may run on
// any thread. Packages come from anywhere, so nothing here follows a symbolic link when
// deleting, nothing is written outside the package, and reads take regular files of bounded
// size only. Everything but clearReproducibleCache fails silently: a load then gives nothing,
// which callers answer by building the artefact again.
class ProjectTimelineCacheStore {
public:
    struct WaveformArtifact {
        std::vector<float> samples; // display levels, 0...1
        double duration = 0; // seconds the levels span
        bool operator==(const WaveformArtifact&) const = default;
    };

    static constexpr qint64 kPruneLimitBytes = 536'870'912;
    static constexpr qint64 kMaxWaveformFileBytes = 1 << 20;
    static constexpr qint64 kMaxFilmstripFileBytes = 4 << 20;

    static inline const QString kFilmstripsFolder = QStringLiteral("Filmstrips");
    static inline const QString kWaveformsFolder = QStringLiteral("Waveforms");

    // The file of `key` in Cache/Timeline/<category> of the package (not resolved).
    static QString artifactPath(
        const QString& package, const QString& category, const QString& key, const QString& extension);
    // Package-relative form of artifactPath.
    static QString artifactRelativePath(const QString& category, const QString& key, const QString& extension);

    static void saveFilmstrip(const QByteArray& bytes, const QString& package, const QString& key);
    static std::optional<QByteArray> loadFilmstrip(const QString& package, const QString& key);
    static void saveWaveform(const WaveformArtifact& artifact, const QString& package, const QString& key);
    static std::optional<WaveformArtifact> loadWaveform(const QString& package, const QString& key);

    static QByteArray encodeWaveform(const WaveformArtifact& artifact);
    // Binary or XML form; both keys required, other keys ignored.
    static std::optional<WaveformArtifact> decodeWaveform(const QByteArray& data);

    // Removes the least recently used files under Cache/Timeline until the total is within
    // `limitBytes`. A cache of exactly the limit is left alone; folders stay.
    static void prune(const QString& package, qint64 limitBytes);
    // Bytes of the regular files below `folder`, hidden entries and links left out; 0 when
    // it cannot be listed.
    static qint64 directorySize(const QString& folder);
    // Removes the package's Cache/Timeline, then its Proxies. The first failure throws
    // SystemError; when Cache/Timeline cannot be removed, Proxies is not tried.
    static void clearReproducibleCache(const QString& package);
    // Clears every project package (extension .velotrine or .zephyrcut, any case) below
    // `root`, never looking inside a package, a hidden folder or a link. Errors are dropped.
    static void clearAllReproducibleCaches(const QString& root);

    static QString timelineFolder(const QString& package);
    static QString proxiesFolder(const QString& package);
};

} // namespace velotrine
