#include "Features/Library/AssetListModel.h"

#include <algorithm>

namespace velotrine {

AssetListModel::AssetListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void AssetListModel::setItems(QList<AssetLibraryItem> items)
{
    const bool sameRows = items.size() == m_items.size()
        && std::equal(items.begin(), items.end(), m_items.begin(),
            [](const AssetLibraryItem& a, const AssetLibraryItem& b) { return a.id == b.id; });
    if (sameRows) {
        if (items == m_items)
            return;
        m_items = std::move(items);
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
        return;
    }
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

const AssetLibraryItem* AssetListModel::itemAt(int row) const
{
    return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr;
}

int AssetListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

QVariant AssetListModel::data(const QModelIndex& index, int role) const
{
    const AssetLibraryItem* item = itemAt(index.row());
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return item->displayName;
    case kIdRole:
        return item->id;
    default:
        return {};
    }
}

Qt::ItemFlags AssetListModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

} // namespace velotrine

#include "moc_AssetListModel.cpp"
