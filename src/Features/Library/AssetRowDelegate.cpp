#include "Features/Library/AssetRowDelegate.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Library/AssetListModel.h"
#include "Features/MediaPreviews/MediaBinThumbnail.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

AssetRowDelegate::AssetRowDelegate(const AssetListModel& model, bool showsAddButton, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_showsAddButton(showsAddButton)
{
}

QString AssetRowDelegate::detailText(const AssetLibraryItem& item)
{
    QString text = AssetLibraryCategories::title(item.category);
    if (item.duration)
        text += QStringLiteral(" \u00B7 ") + fixedQText(item.duration->seconds, 1) + u's';
    return text;
}

QRect AssetRowDelegate::addButtonRect(const QRect& row)
{
    return QRect(row.right() - 12 - 24 + 1, row.center().y() - 12, 24, 24);
}

void AssetRowDelegate::paintIconTile(QPainter& painter, const QRectF& rect, const AssetLibraryItem& item)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainterPath tile;
    tile.addRoundedRect(rect, 6, 6);
    painter.fillPath(tile, palette.subtleFill);
    const qreal icon = std::max<qreal>(11.2, rect.width() * 0.2);
    LucideIcon::paint(painter, MediaBinThumbnail::kindIcon(AssetLibraryCategories::mediaKind(item.category)),
        QRectF(rect.center().x() - icon / 2, rect.center().y() - icon / 2, icon, icon), 2, palette.secondaryLabel);
}

void AssetRowDelegate::paintTile(QPainter& painter, const QRectF& rect, const AssetLibraryItem& item) const
{
    if (m_tilePainter)
        m_tilePainter(painter, rect, item);
    else
        paintIconTile(painter, rect, item);
}

void AssetRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AssetLibraryItem* item = m_model.itemAt(index.row());
    if (!item)
        return;
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    if (m_focused && *m_focused == item->id)
        painter->fillRect(row, withOpacity(palette.brandAccent, 0.12));

    const QRectF tile(row.left() + 12, row.center().y() - kTileSize / 2.0, kTileSize, kTileSize);
    paintTile(*painter, tile, *item);

    const qreal textLeft = tile.right() + 10;
    const qreal textRight = m_showsAddButton ? addButtonRect(row).left() - 8 : row.right() - 12;
    const QFont nameFont = VelotrineTheme::systemFont(13, QFont::Medium);
    const QFont detailFont = VelotrineTheme::systemFont(12, QFont::DemiBold);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const qreal block = nameMetrics.height() + 2 + detailMetrics.height();
    const qreal top = row.center().y() - block / 2;
    painter->setFont(nameFont);
    painter->setPen(palette.primaryLabel);
    const qreal width = std::max<qreal>(0, textRight - textLeft);
    painter->drawText(QRectF(textLeft, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(item->displayName, Qt::ElideRight, width));

    const QRectF detail(textLeft, top + nameMetrics.height() + 2, width, detailMetrics.height());
    const QString title = AssetLibraryCategories::title(item->category);
    painter->setFont(detailFont);
    painter->setPen(palette.secondaryLabel);
    painter->drawText(detail, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (item->duration) {
        qreal x = detail.left() + detailMetrics.horizontalAdvance(title) + 6;
        const QFont plain = VelotrineTheme::systemFont(12, QFont::Normal);
        painter->setFont(plain);
        painter->setPen(palette.tertiaryLabel);
        painter->drawText(QRectF(x, detail.top(), width, detail.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("\u00B7"));
        x += QFontMetricsF(plain).horizontalAdvance(QStringLiteral("\u00B7")) + 6;
        QFont digits = plain;
        digits.setStyleHint(QFont::Monospace);
        painter->setFont(digits);
        painter->setPen(palette.secondaryLabel);
        painter->drawText(QRectF(x, detail.top(), std::max<qreal>(0, detail.right() - x), detail.height()),
            Qt::AlignLeft | Qt::AlignVCenter, fixedQText(item->duration->seconds, 1) + u's');
    }

    if (m_showsAddButton) {
        const QRectF plus = QRectF(addButtonRect(row)).adjusted(7, 7, -7, -7);
        LucideIcon::paint(*painter, Lucide::Icon::plus, plus, 2.4, palette.primaryLabel);
    }
    painter->restore();
}

QSize AssetRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(240, kRowHeight);
}

} // namespace velotrine

#include "moc_AssetRowDelegate.cpp"
