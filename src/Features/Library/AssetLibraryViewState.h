#pragma once

#include "Core/Media/AssetLibraryItem.h"
#include "Features/Library/AssetLibraryFilter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class AssetLibraryStore;

// The state of one asset view (the library page or the editor's Assets panel) over the shared
// store: the search, the filter, the panel preview's focus and scrub time, and the three
// presentations. Widgets only show it. Main thread.
class AssetLibraryViewState : public QObject {
    Q_OBJECT

public:
    explicit AssetLibraryViewState(AssetLibraryStore& store, QObject* parent = nullptr);

    AssetLibraryStore& store() const { return m_store; }

    const QString& search() const { return m_search; }
    void setSearch(const QString& search);
    AssetLibraryFilter filter() const { return m_filter; }
    void setFilter(AssetLibraryFilter filter);

    // The store's items, in its order, that pass the filter and the search (trimmed and
    // lower-cased, matched in the display name or the file name).
    QList<AssetLibraryItem> filteredItems() const;

    const std::optional<QUuid>& previewFocusID() const { return m_previewFocusID; }
    double previewScrubTime() const { return m_previewScrubTime; }
    void setPreviewScrubTime(double seconds);
    // Focuses the panel preview on the item; another item starts at 0, the same keeps its time.
    void focusAssetPreview(const AssetLibraryItem& item);
    // The focused item while the store still has it.
    std::optional<AssetLibraryItem> previewFocusedItem() const;

    const std::optional<AssetLibraryItem>& pendingDelete() const { return m_pendingDelete; }
    void setPendingDelete(std::optional<AssetLibraryItem> item);
    const std::optional<AssetLibraryItem>& renameItem() const { return m_renameItem; }
    const QString& renameDraft() const { return m_renameDraft; }
    void setRenameDraft(const QString& draft) { m_renameDraft = draft; }
    // Opens the rename dialog prefilled with the display name.
    void beginRename(const AssetLibraryItem& item);
    void setRenameItem(std::optional<AssetLibraryItem> item);
    bool showGenerateAudio() const { return m_showGenerateAudio; }
    void setShowGenerateAudio(bool show);

    GeneratedAudioKind generateKindForFilter() const { return assetLibraryFilterRow(m_filter).generateKind; }
    // What the generate sheet reports: the filter follows the new item's kind, the search is
    // cleared and the item is focused.
    void acceptGeneratedItem(const AssetLibraryItem& item);

signals:
    void searchChanged();
    void filterChanged();
    void previewChanged();
    void pendingDeleteChanged();
    void renameItemChanged();
    void showGenerateAudioChanged();

private:
    void rebuildNames();

    AssetLibraryStore& m_store;
    QString m_search;
    AssetLibraryFilter m_filter = AssetLibraryFilter::all;
    std::optional<QUuid> m_previewFocusID;
    double m_previewScrubTime = 0;
    std::optional<AssetLibraryItem> m_pendingDelete;
    std::optional<AssetLibraryItem> m_renameItem;
    QString m_renameDraft;
    bool m_showGenerateAudio = false;
    // Lower-cased display and file names, parallel to the store's items; remade when they change.
    QList<QPair<QString, QString>> m_names;
    bool m_namesValid = false;
};

} // namespace velotrine
