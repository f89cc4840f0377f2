#pragma once

#include "Core/Media/AssetLibraryItem.h"

#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

class AssetListModel;

// Paints one asset row: the 44-px tile, the name (13 px medium) over the category line
// ("SFX · 1.3s"), and, in the editor panel, the plus button at the trailing edge. The focused
// row of the panel lies on brandAccent at 12 %. Main thread.
class AssetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 56;
    static constexpr int kTileSize = 44;

    AssetRowDelegate(const AssetListModel& model, bool showsAddButton, QObject* parent = nullptr);

    // The focused asset of the panel; none on the page.
    void setFocusedID(std::optional<QUuid> id) { m_focused = std::move(id); }
    // Paints the tile of an item (the preview cache's when one is set).
    void setTilePainter(std::function<void(QPainter&, const QRectF&, const AssetLibraryItem&)> painter)
    {
        m_tilePainter = std::move(painter);
    }

    // The category line: the title, then " · " and the duration with one decimal when known.
    static QString detailText(const AssetLibraryItem& item);
    // The plus button's rectangle in a row rectangle.
    static QRect addButtonRect(const QRect& row);
    // The kind-icon tile, drawn when no tile painter is set.
    static void paintIconTile(QPainter& painter, const QRectF& rect, const AssetLibraryItem& item);
    // The item's tile as the rows show it (also the drag picture).
    void paintTile(QPainter& painter, const QRectF& rect, const AssetLibraryItem& item) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const AssetListModel& m_model;
    bool m_showsAddButton;
    std::optional<QUuid> m_focused;
    std::function<void(QPainter&, const QRectF&, const AssetLibraryItem&)> m_tilePainter;
};

} // namespace velotrine
