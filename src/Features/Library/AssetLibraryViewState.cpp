#include "Features/Library/AssetLibraryViewState.h"

#include "Services/AssetLibraryStore.h"

namespace velotrine {

AssetLibraryViewState::AssetLibraryViewState(AssetLibraryStore& store, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&m_store, &AssetLibraryStore::itemsChanged, this, [this] { m_namesValid = false; });
}

void AssetLibraryViewState::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    m_search = search;
    emit searchChanged();
}

void AssetLibraryViewState::setFilter(AssetLibraryFilter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    emit filterChanged();
}

void AssetLibraryViewState::rebuildNames()
{
    const auto& items = m_store.items();
    if (m_namesValid && m_names.size() == items.size())
        return;
    m_names.clear();
    m_names.reserve(items.size());
    for (const AssetLibraryItem& item : items)
        m_names.append({ item.displayName.toLower(), item.relativePath.section(u'/', -1).toLower() });
    m_namesValid = true;
}

QList<AssetLibraryItem> AssetLibraryViewState::filteredItems() const
{
    const_cast<AssetLibraryViewState*>(this)->rebuildNames();
    const QString query = m_search.trimmed().toLower();
    const auto category = assetLibraryFilterRow(m_filter).category;
    const auto& items = m_store.items();
    QList<AssetLibraryItem> kept;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const AssetLibraryItem& item = items[i];
        if (category && item.category != *category)
            continue;
        if (!query.isEmpty() && !m_names[i].first.contains(query) && !m_names[i].second.contains(query))
            continue;
        kept.append(item);
    }
    return kept;
}

void AssetLibraryViewState::setPreviewScrubTime(double seconds)
{
    if (m_previewScrubTime == seconds)
        return;
    m_previewScrubTime = seconds;
    emit previewChanged();
}

void AssetLibraryViewState::focusAssetPreview(const AssetLibraryItem& item)
{
    if (m_previewFocusID == item.id)
        return;
    m_previewScrubTime = 0;
    m_previewFocusID = item.id;
    emit previewChanged();
}

std::optional<AssetLibraryItem> AssetLibraryViewState::previewFocusedItem() const
{
    if (!m_previewFocusID)
        return std::nullopt;
    if (const AssetLibraryItem* item = m_store.item(*m_previewFocusID))
        return *item;
    return std::nullopt;
}

void AssetLibraryViewState::setPendingDelete(std::optional<AssetLibraryItem> item)
{
    if (m_pendingDelete == item)
        return;
    m_pendingDelete = std::move(item);
    emit pendingDeleteChanged();
}

void AssetLibraryViewState::beginRename(const AssetLibraryItem& item)
{
    m_renameDraft = item.displayName;
    setRenameItem(item);
}

void AssetLibraryViewState::setRenameItem(std::optional<AssetLibraryItem> item)
{
    if (m_renameItem == item)
        return;
    m_renameItem = std::move(item);
    emit renameItemChanged();
}

void AssetLibraryViewState::setShowGenerateAudio(bool show)
{
    if (m_showGenerateAudio == show)
        return;
    m_showGenerateAudio = show;
    emit showGenerateAudioChanged();
}

void AssetLibraryViewState::acceptGeneratedItem(const AssetLibraryItem& item)
{
    setFilter(item.category == AssetLibraryCategory::music ? AssetLibraryFilter::music : AssetLibraryFilter::sfx);
    setSearch(QString());
    focusAssetPreview(item);
}

} // namespace velotrine

#include "moc_AssetLibraryViewState.cpp"
