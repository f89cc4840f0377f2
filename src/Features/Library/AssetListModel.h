#pragma once

#include "Core/Media/AssetLibraryItem.h"

#include <QAbstractListModel>
#include <QList>

namespace velotrine {

// The filtered assets as list rows, keyed by id (Qt::UserRole holds the id). A new list that
// keeps the same ids in the same order only repaints; any other change resets. Main thread.
class AssetListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kIdRole = Qt::UserRole;

    explicit AssetListModel(QObject* parent = nullptr);

    void setItems(QList<AssetLibraryItem> items);
    const QList<AssetLibraryItem>& items() const { return m_items; }
    const AssetLibraryItem* itemAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<AssetLibraryItem> m_items;
};

} // namespace velotrine
