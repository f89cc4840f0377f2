#pragma once

#include "Features/Editor/MediaBin/ImportedFolderWalk.h"
#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include <QHash>
#include <QObject>

#include <cstdint>
#include <optional>

namespace velotrine {

class EditorController;
class MediaBinPreviewCache;

// The media bin's side of the editor for its whole life: the one preview cache, the browse
// result of the open folder with its folder counts (kept until the media, the search, the
// filter, the folder or the known folders change), the bin's lifecycle (package, media,
// library epoch, folder, search and filter changes) and its actions. The state it works on is
// the controller's EditorState; every change goes through EditorController::mutate and every
// edit through AppState::perform. Main thread.
class MediaBinController : public QObject {
    Q_OBJECT

public:
    // The editor's state and actions; the cache's services (none: the media engine's).
    explicit MediaBinController(EditorController& editor, MediaBinPreviewCache* cache = nullptr);
    ~MediaBinController() override;

    MediaBinPreviewCache& cache() const { return *m_cache; }
    EditorController& editor() const { return m_editor; }

    // Read from the cache of the current key; cheap after the first call.
    const QList<MediaReference>& visibleMedia() const;
    const MediaBinBrowsing::Browse& browse() const;
    int folderCount(const QString& folder) const;
    MediaBinBrowsing::State browsingState() const;
    // The focused item among all the project's media, if any.
    std::optional<MediaReference> focusedItem() const;
    bool canCreateFolder() const;

    // The panel was made: refresh the known folders and the focus.
    void panelShown();
    void refreshExtraFolders();
    void syncFocus();

    // Navigation and narrowing.
    void openFolder(const std::optional<QString>& folder);
    void navigateUp();
    void setSearch(const QString& search);
    void setFilter(MediaBinBrowsing::Filter filter);
    // The item's own collapsed folder (nothing for a root-level item).
    void openFolderOf(const MediaReference& media);

    // Items.
    void clickItem(const QUuid& id, Qt::KeyboardModifiers modifiers);
    QList<QUuid> actionSet(const QUuid& id) const;
    void addAtPlayhead(const QUuid& id);
    void extractAudio(const MediaReference& media, bool addToTimeline);
    void moveMedia(const MediaReference& media, const std::optional<QString>& folder);

    // Folders.
    void requestNewFolder();
    void createFolder(const QString& name);

    // Showing in the file manager; nothing when there is nothing safe to show.
    void revealFolder(const QString& binFolder);
    void revealFolderOf(const MediaReference& media);
    void revealFile(const MediaReference& media);

    // Import: the chooser (files only), and dropped files.
    void pickMediaFiles();
    void importFiles(const QStringList& paths);

    // Bumped whenever the project's media list changes.
    std::uint64_t mediaRevision() const { return m_mediaRevision; }

signals:
    // The browse result, counts or focus may have changed.
    void contentsChanged();

private:
    struct Key {
        std::uint64_t mediaRevision = 0;
        MediaBinBrowsing::State state;
        bool operator==(const Key&) const = default;
    };

    void ensureCache() const;
    void onProjectChanged();
    void onPackageChanged();
    void onEpochChanged();
    void onStateChanged();
    const QList<MediaReference>& projectMedia() const;
    // The folders the media's paths name, kept while the media list is unchanged.
    const QSet<QString>& mediaFolders();

    EditorController& m_editor;
    MediaBinPreviewCache* m_cache = nullptr; // child
    std::uint64_t m_mediaRevision = 0;
    QList<MediaReference> m_lastMedia;
    qsizetype m_lastMediaCount = -1;
    std::optional<QString> m_lastPackage;
    std::uint64_t m_lastEpoch = 0;
    std::optional<QString> m_lastFolder;
    QString m_lastSearch;
    MediaBinBrowsing::Filter m_lastFilter = MediaBinBrowsing::Filter::all;

    QList<MediaReference> m_mediaFoldersSource;
    std::optional<QSet<QString>> m_mediaFolders;
    // The package folders as last walked; another package starts afresh.
    ImportedFolderWalk m_folderWalk;
    std::optional<QString> m_folderWalkPackage;
    mutable std::optional<Key> m_key;
    mutable QList<MediaReference> m_visible;
    mutable MediaBinBrowsing::Browse m_browse;
    mutable std::optional<QList<std::optional<QString>>> m_folders;
    mutable std::optional<QHash<QString, int>> m_counts;
};

} // namespace velotrine
