#pragma once

#include "Core/Media/AssetLibraryItem.h"
#include "Core/Media/MediaImportProbe.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

template <typename T> class QPromise;

namespace velotrine {

class DirectoryChangeWatcher;

// The one owner of the user-wide asset library: <root>/catalog.json and the media below
// <root>/Files/ in one folder per category. It loads and saves the catalogue, keeps `items`
// newest first, drops entries whose file has gone, follows Files/ on disk once refresh() has
// started the watcher, and performs every change to the library.
//
// Threads: main thread only. Probes, copies and the walk of Files/ run on the global thread
// pool; their results are applied here, on the main thread. Syncs run one at a time; a sync
// asked for while one runs is run once more after it. Imports are counted: while any runs,
// a sync does nothing (and runs again once the last import ends), and an entry whose path is
// already catalogued is never appended twice.
//
// Paths: an entry's relativePath is outside input. Every file of an entry comes from
// resolvedFile(), which keeps it inside Files/; a refused path counts as a missing file.
//
// Observation: each …Changed signal fires only when its value really changed; `revision`
// rises by exactly 1 per refresh(), per sync that changed `items` and per successful change.
class AssetLibraryStore : public QObject {
    Q_OBJECT

public:
    // Measures a file of a kind; called on a worker thread, several at once.
    using Probe
        = std::function<MediaImportService::MediaMeasurement(const QString& path, MediaImportService::Kind kind)>;

    static constexpr const char* kCatalogName = "catalog.json";
    static constexpr const char* kRejectedCatalogName = "catalog.json.bak";
    static constexpr double kImageDurationSeconds = 3;

    // The application's store on the default root and the FFmpeg probe, made on first use.
    static AssetLibraryStore& shared();
    // <GenericDataLocation>/Velotrine/AssetLibrary; none when there is no such location.
    static std::optional<QString> defaultRoot();
    // <temp>/VelotrineAssetLibrary, when there is no data location.
    static QString fallbackRoot();
    // The FFmpeg measurement of MediaImportService::probe.
    static Probe defaultProbe();

    // Makes the folders (a failure is ignored) and loads the catalogue; watches nothing yet.
    explicit AssetLibraryStore(
        std::optional<QString> root = std::nullopt, Probe probe = defaultProbe(), QObject* parent = nullptr);
    ~AssetLibraryStore() override;

    const QList<AssetLibraryItem>& items() const { return m_items; }
    const QString& rootURL() const { return m_root; }
    bool isImporting() const { return m_runningImports > 0; }
    quint64 revision() const { return m_revision; }
    bool isWatching() const { return m_didStartWatching; }
    const AssetLibraryItem* item(const QUuid& id) const;

    // The entry's file: its relativePath resolved inside <root>/Files/ (links resolved);
    // none when refused. The file need not exist.
    std::optional<QString> resolvedFile(const QString& relativePath) const;
    std::optional<QString> resolvedFile(const AssetLibraryItem& item) const { return resolvedFile(item.relativePath); }
    // The folder of a category below Files/.
    QString categoryFolder(AssetLibraryCategory category) const;

    // Loads the catalogue again, starts the watcher the first time, and raises `revision`.
    void refresh();
    // Reconciles the catalogue with the media below Files/. The future ends when the sync
    // that covers this request has been applied (or skipped during an import).
    QFuture<void> syncFromDisk();

    // Copies the media files among `paths` (folders expanded) into the library. The future
    // carries the VelotrineError (commandValidation) "No supported media files found" or
    // "Could not add files to the asset library", or the file system's failure.
    QFuture<void> importFiles(const QStringList& paths, std::optional<AssetLibraryCategory> preferred);
    // Stores generated sound as Files/Music or Files/SFX/<sanitized name>.<ext> and puts its
    // entry first. Refuses "Generated audio belongs in Music or SFX." and "Generated audio
    // was empty." before anything else.
    QFuture<AssetLibraryItem> importGeneratedAudio(const QByteArray& data, const QString& displayName,
        AssetLibraryCategory category, const QString& fileExtension);

    // The name trimmed; blank names and unknown ids change nothing. Throws a save failure.
    void rename(const QUuid& id, const QString& name);
    // Moves the entry's file into the target's folder under a new tag. Throws "That file type
    // doesn’t belong in <title>" across media kinds, and the file system's failures.
    void setCategory(const QUuid& id, AssetLibraryCategory target);
    // Removes the entry and its file (a file already gone is no failure).
    void deleteItem(const QUuid& id);
    // Shows the entry's file in the file manager.
    void reveal(const QUuid& id) const;

    // Creates the root, Files/ and the five category folders; throws SystemError.
    void ensureFolders() const;
    // Writes catalog.json atomically; throws. A catalogue that was rejected when loaded is
    // first kept as catalog.json.bak.
    void save();

signals:
    void itemsChanged();
    void isImportingChanged();
    void revisionChanged();

private:
    struct SyncResult;

    void load();
    void dropMissingFiles();
    void startWatching();
    void startSync();
    void applySync(const SyncResult& result);
    void finishSync();
    void setItems(QList<AssetLibraryItem> items);
    void bumpRevision();
    void beginImport();
    void endImport();
    // Appends entries whose path is not catalogued yet; true when any was added.
    bool appendUncatalogued(const QList<AssetLibraryItem>& entries);
    QString catalogPath() const;

    QString m_root;
    Probe m_probe;
    QList<AssetLibraryItem> m_items;
    quint64 m_revision = 0;
    int m_runningImports = 0;
    bool m_didStartWatching = false;
    bool m_rejectedCatalog = false; // the file on disk failed to decode and is not ours yet
    std::unique_ptr<DirectoryChangeWatcher> m_watcher;

    bool m_syncRunning = false;
    bool m_syncQueued = false;
    bool m_syncSkipped = false; // a sync came while importing: run one when imports end
    QList<std::shared_ptr<QPromise<void>>> m_syncWaiters; // of the running sync
    QList<std::shared_ptr<QPromise<void>>> m_queuedSyncWaiters;
};

} // namespace velotrine
