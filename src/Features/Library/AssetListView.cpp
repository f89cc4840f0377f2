#include "Features/Library/AssetListView.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/MediaDragPayload.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Library/AssetListModel.h"
#include "Features/Library/AssetRowDelegate.h"
#include "Services/AssetLibraryStore.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace velotrine {

AssetListView::AssetListView(AssetLibraryStore& store, const AssetListModel& model, bool panel, QWidget* parent)
    : QListView(parent)
    , m_store(store)
    , m_model(model)
    , m_panel(panel)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    if (panel) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setViewportMargins(12, 2, 12, 2);
    }
    setMouseTracking(panel);
}

QSize AssetListView::sizeHint() const
{
    if (!m_panel)
        return QListView::sizeHint();
    return QSize(240, 4 + int(m_model.items().size()) * AssetRowDelegate::kRowHeight);
}

std::optional<QString> AssetListView::dragFile(int row) const
{
    const AssetLibraryItem* item = m_model.itemAt(row);
    if (!item)
        return std::nullopt;
    return m_store.resolvedFile(*item);
}

void AssetListView::startDrag(Qt::DropActions)
{
    const QModelIndex index = currentIndex().isValid() ? currentIndex() : indexAt(mapFromGlobal(QCursor::pos()));
    const AssetLibraryItem* item = m_model.itemAt(index.row());
    const auto file = dragFile(index.row());
    if (!item || !file)
        return;
    auto* data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(*file) });

    // The tile and the name on a translucent surface: the stand-in for the blurred material.
    const QFont font = VelotrineTheme::systemFont(11, QFont::Medium);
    const QFontMetrics metrics(font);
    const int textWidth = std::min(240, metrics.horizontalAdvance(item->displayName));
    const QSize size(8 + AssetRowDelegate::kTileSize + 8 + textWidth + 8, 8 + AssetRowDelegate::kTileSize + 8);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath surface;
        surface.addRoundedRect(QRectF(QPointF(0, 0), size), 8, 8);
        painter.fillPath(surface, withOpacity(VelotrineChromeContext::palette().surface, 0.85));
        const QRectF tile(8, 8, AssetRowDelegate::kTileSize, AssetRowDelegate::kTileSize);
        if (const auto* rows = qobject_cast<const AssetRowDelegate*>(itemDelegate()))
            rows->paintTile(painter, tile, *item);
        else
            AssetRowDelegate::paintIconTile(painter, tile, *item);
        painter.setFont(font);
        painter.setPen(VelotrineChromeContext::primaryLabel());
        painter.drawText(QRect(8 + AssetRowDelegate::kTileSize + 8, 0, textWidth, size.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(item->displayName, Qt::ElideRight, textWidth));
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(size.width() / 2, size.height() / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void AssetListView::setDropTargeted(bool targeted)
{
    if (m_dropTargeted == targeted)
        return;
    m_dropTargeted = targeted;
    viewport()->update();
    emit dropTargetedChanged(targeted);
}

void AssetListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    setDropTargeted(true);
    event->acceptProposedAction();
}

void AssetListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void AssetListView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTargeted(false);
    QListView::dragLeaveEvent(event);
}

void AssetListView::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    if (event->source() == this || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QStringList files = MediaImportService::loadFileURLs(*event->mimeData());
    if (m_onDrop)
        m_onDrop(files);
}

void AssetListView::paintEvent(QPaintEvent* event)
{
    if (m_dropTargeted) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = VelotrineChromeContext::palette().brandAccent;
        const QRectF target
            = QRectF(viewport()->rect())
                  .adjusted(dropInset() - (m_panel ? 0 : 12) + 1, 1, -(dropInset() - (m_panel ? 0 : 12)) - 1, -1);
        QPainterPath shape;
        shape.addRoundedRect(target, 8, 8);
        painter.fillPath(shape, withOpacity(accent, 0.08));
        painter.setPen(QPen(accent, 2));
        painter.drawPath(shape);
    }
    QListView::paintEvent(event);
}

} // namespace velotrine

#include "moc_AssetListView.cpp"
