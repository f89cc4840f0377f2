#include "Features/Editor/MediaBin/MediaBinBodyView.h"

#include "App/AppState.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PanelPlaceholder.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaDragPayload.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Media/MediaLibraryPath.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaBinThumbnail.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QToolTip>

#include <utility>

namespace velotrine {

namespace {

constexpr const char* kDropPrompt = "Drop files or folders here. Shared SFX, music, and graphics live in Assets.";

QString mediaName(const MediaReference& media) { return media.relativePath.section(u'/', -1); }

QString kindLabel(std::optional<MediaImportService::Kind> kind)
{
    if (!kind)
        return QStringLiteral("File");
    switch (*kind) {
    case MediaImportService::Kind::video:
        return QStringLiteral("Video");
    case MediaImportService::Kind::audio:
        return QStringLiteral("Audio");
    case MediaImportService::Kind::image:
        return QStringLiteral("Image");
    }
    return QStringLiteral("File");
}

std::optional<QString> durationText(const MediaReference& media)
{
    if (!media.duration)
        return std::nullopt;
    return QString::number(media.duration->seconds, 'f', 1) + u's';
}

// A menu title shows text from outside as it is.
QString menuSafe(QString text) { return text.replace(u'&', QStringLiteral("&&")); }

QColor primaryAt(qreal opacity)
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    return withOpacity(primary, primary.alphaF() * opacity);
}

// Up to two lines of `text` centred in `box`, the second elided.
void drawTwoLines(QPainter& painter, const QRect& box, const QString& text)
{
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.height();
    QString first = text;
    QString second;
    if (metrics.horizontalAdvance(text) > box.width()) {
        int cut = text.size();
        while (cut > 1 && metrics.horizontalAdvance(text.left(cut)) > box.width())
            --cut;
        first = text.left(cut);
        second = metrics.elidedText(text.mid(cut), Qt::ElideRight, box.width());
    }
    painter.drawText(QRect(box.left(), box.top(), box.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, first);
    if (!second.isEmpty())
        painter.drawText(QRect(box.left(), box.top() + lineHeight, box.width(), lineHeight),
            Qt::AlignHCenter | Qt::AlignTop, second);
}

} // namespace

MediaBinBodyView::MediaBinBodyView(MediaBinController& bin, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_bin(bin)
    , m_modifiers([] { return QGuiApplication::keyboardModifiers(); })
{
    setObjectName(QStringLiteral("mediaBinBody"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    auto repaint = [this] { viewport()->update(); };
    // Many state changes in one turn (a keystroke runs several) settle the range once.
    auto relayout = [this] {
        viewport()->update();
        if (m_rangePending)
            return;
        m_rangePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rangePending = false;
                syncScrollRange();
            },
            Qt::QueuedConnection);
    };
    connect(&bin, &MediaBinController::contentsChanged, this, relayout);
    connect(&bin.editor(), &EditorController::stateChanged, this, relayout);
    connect(&bin.cache(), &MediaBinPreviewCache::previewsChanged, this, repaint);
    connect(&bin.cache(), &MediaBinPreviewCache::detailsChanged, this, repaint);
    connect(&bin.cache(), &MediaBinPreviewCache::generationChanged, this, repaint);
    connect(&bin.editor().app().editorSettings(), &EditorSettingsStore::mediaBinUsesGridChanged, this, relayout);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, repaint);
    syncScrollRange();
}

bool MediaBinBodyView::usesGrid() const { return m_bin.editor().app().editorSettings().mediaBinUsesGrid(); }

MediaBinLayout MediaBinBodyView::layout() const
{
    const MediaBinBrowsing::Browse& contents = m_bin.browse();
    return MediaBinLayout(usesGrid() ? MediaBinLayout::Mode::grid : MediaBinLayout::Mode::list, viewport()->width(),
        int(contents.folders.size()), int(contents.files.size()));
}

QString MediaBinBodyView::placeholderMessage() const
{
    const MediaBinBrowsing::Browse& contents = m_bin.browse();
    if (!contents.folders.isEmpty() || !contents.files.isEmpty())
        return {};
    const std::optional<VelotrineProject>& project = m_bin.editor().app().currentProject();
    if (!project || project->media.isEmpty())
        return QString::fromUtf8(kDropPrompt);
    const EditorState& state = m_bin.editor().state();
    if (MediaBinBrowsing::isSearching(state.mediaSearch))
        return QStringLiteral("No media matches this search.");
    if (!state.mediaBinFolderPath)
        return QStringLiteral("No media matches this filter.");
    return QStringLiteral("This folder is empty. Import files or create a subfolder.");
}

std::optional<QString> MediaBinBodyView::folderAt(int index) const
{
    const QStringList& folders = m_bin.browse().folders;
    if (index < 0 || index >= folders.size())
        return std::nullopt;
    return folders[index];
}

std::optional<MediaReference> MediaBinBodyView::fileAt(int index) const
{
    const MediaBinBrowsing::Browse& contents = m_bin.browse();
    const qsizetype local = index - contents.folders.size();
    if (index < 0 || local < 0 || local >= contents.files.size())
        return std::nullopt;
    return contents.files[local];
}

void MediaBinBodyView::syncScrollRange()
{
    const MediaBinLayout current = layout();
    const int content = current.itemCount() > 0 ? current.contentHeight() : 0;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, content - viewport()->height()));
}

QRect MediaBinBodyView::itemViewportRect(int index) const
{
    return layout().itemRect(index).translated(0, -verticalScrollBar()->value());
}

MediaBinBodyView::Hit MediaBinBodyView::hitAt(QPoint viewportPoint) const
{
    const MediaBinLayout current = layout();
    const QPoint content = viewportPoint + QPoint(0, verticalScrollBar()->value());
    const int index = current.itemAt(content);
    if (index < 0)
        return {};
    if (current.addButtonRect(index).contains(content))
        return { Hit::Part::addButton, index };
    return { Hit::Part::item, index };
}

void MediaBinBodyView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    syncScrollRange();
}

void MediaBinBodyView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const MediaBinLayout current = layout();
    if (current.itemCount() == 0) {
        PanelPlaceholder::paint(painter, QPoint(MediaBinLayout::kBodyInset, 0),
            viewport()->width() - 2 * MediaBinLayout::kBodyInset, placeholderMessage());
    } else {
        const int top = verticalScrollBar()->value();
        const QPoint offset(0, -top);
        const auto [first, last] = current.visibleRange(top, top + viewport()->height());
        for (int index = first; index < last; ++index) {
            if (current.isFolder(index))
                paintFolder(painter, current, index, offset);
            else
                paintMedia(painter, current, index, offset);
        }
    }
    paintDropHighlight(painter);
}

void MediaBinBodyView::paintFolder(QPainter& painter, const MediaBinLayout& current, int index, QPoint offset)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QString name = m_bin.browse().folders[index];
    const QString path = MediaBinBrowsing::absoluteFolder(m_bin.editor().state().mediaBinFolderPath, name);
    const QString count = MediaBinBrowsing::countText(m_bin.folderCount(path));
    const Lucide::Icon icon = MediaBinBrowsing::folderIcon(path);
    const QRect item = current.itemRect(index).translated(offset);
    painter.setPen(Qt::NoPen);
    if (current.mode() == MediaBinLayout::Mode::list) {
        const QRectF tile(item.left() + 4, item.center().y() - 14 + 0.5, 40, 28);
        painter.setBrush(withOpacity(palette.brandAccent, 0.12));
        painter.drawRoundedRect(tile, 6, 6);
        LucideIcon::paint(
            painter, icon, QRectF(tile.center().x() - 7, tile.center().y() - 7, 14, 14), 2, palette.primaryLabel);
        const int textLeft = int(tile.right()) + 10;
        const QRect chevron(item.right() - 6 - 11, item.center().y() - 5, 11, 11);
        const int textWidth = std::max(0, chevron.left() - 8 - textLeft);
        painter.setFont(VelotrineTheme::systemFont(12, QFont::Medium));
        painter.setPen(palette.primaryLabel);
        painter.drawText(QRect(textLeft, item.top() + 3, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(name, Qt::ElideRight, textWidth));
        painter.setFont(VelotrineTheme::systemFont(11, QFont::Normal));
        painter.setPen(palette.secondaryLabel);
        painter.drawText(QRect(textLeft, item.top() + 19, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, count);
        LucideIcon::paint(painter, Lucide::Icon::chevronRight, chevron, 2, palette.secondaryLabel);
        return;
    }
    painter.setBrush(primaryAt(0.04));
    painter.drawRoundedRect(QRectF(item), 8, 8);
    const QRectF tile(item.center().x() - 36 + 0.5, item.top() + 6, 72, 52);
    painter.setBrush(withOpacity(palette.brandAccent, 0.12));
    painter.drawRoundedRect(tile, 8, 8);
    LucideIcon::paint(
        painter, icon, QRectF(tile.center().x() - 11, tile.center().y() - 11, 22, 22), 1.8, palette.primaryLabel);
    painter.setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    painter.setPen(palette.primaryLabel);
    const QRect names(item.left() + 4, int(tile.bottom()) + 6, item.width() - 8, 2 * painter.fontMetrics().height());
    drawTwoLines(painter, names, name);
    painter.setFont(VelotrineTheme::systemFont(10, QFont::Normal));
    painter.setPen(palette.secondaryLabel);
    painter.drawText(
        QRect(item.left() + 4, names.bottom() + 2, item.width() - 8, 14), Qt::AlignHCenter | Qt::AlignTop, count);
}

void MediaBinBodyView::paintMedia(QPainter& painter, const MediaBinLayout& current, int index, QPoint offset)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const std::optional<MediaReference> media = fileAt(index);
    if (!media)
        return;
    const EditorState& state = m_bin.editor().state();
    const bool selected = state.selectedMediaIDs.contains(media->id);
    const bool focused = state.mediaPreviewFocusID == media->id;
    const std::optional<MediaImportService::Kind> kind = MediaImportService::classify(media->relativePath);
    const QString root = m_bin.editor().app().currentPackageURL().value_or(QString());
    const QRect item = current.itemRect(index).translated(offset);
    const QRect tile = current.tileRect(index).translated(offset);
    const QRect add = current.addButtonRect(index).translated(offset);
    const QColor addColor = kind ? palette.primaryLabel : palette.tertiaryLabel;
    painter.setPen(Qt::NoPen);
    if (current.mode() == MediaBinLayout::Mode::list) {
        if (selected)
            painter.fillRect(item, withOpacity(palette.brandAccent, 0.18));
        else if (focused)
            painter.fillRect(item, withOpacity(palette.brandAccent, 0.08));
        MediaBinThumbnail::paint(painter, QRectF(tile), *media, root, m_bin.cache());
        const int textLeft = tile.right() + 10;
        const int textWidth = std::max(0, add.left() - 6 - textLeft);
        painter.setFont(VelotrineTheme::systemFont(12, QFont::Medium));
        painter.setPen(palette.primaryLabel);
        painter.drawText(QRect(textLeft, item.center().y() - 17, textWidth, 17), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(mediaName(*media), Qt::ElideRight, textWidth));
        QString line = kindLabel(kind);
        if (const std::optional<QString> duration = durationText(*media))
            line += QStringLiteral(" · ") + *duration;
        painter.setFont(VelotrineTheme::systemFont(11, QFont::Normal, true));
        painter.setPen(palette.secondaryLabel);
        painter.drawText(QRect(textLeft, item.center().y() + 1, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(line, Qt::ElideRight, textWidth));
        LucideIcon::paint(painter, Lucide::Icon::plus,
            QRectF(add.center().x() - 5 + 0.5, add.center().y() - 5 + 0.5, 10, 10), 2.4, addColor);
        return;
    }
    const QColor fill = selected ? withOpacity(palette.brandAccent, 0.20)
        : focused                ? withOpacity(palette.brandAccent, 0.10)
                                 : primaryAt(0.04);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(item), 8, 8);
    if (selected) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(palette.brandAccent, 0.85), 1.5));
        painter.drawRoundedRect(QRectF(item).adjusted(0.75, 0.75, -0.75, -0.75), 7.25, 7.25);
        painter.setPen(Qt::NoPen);
    }
    MediaBinThumbnail::paint(painter, QRectF(tile), *media, root, m_bin.cache());
    // The material behind the add button: the elevated fill, half see-through.
    painter.setBrush(withOpacity(palette.elevated, 0.78));
    painter.drawEllipse(QRectF(add));
    LucideIcon::paint(painter, Lucide::Icon::plus,
        QRectF(add.center().x() - 4.5 + 0.5, add.center().y() - 4.5 + 0.5, 9, 9), 2.4, addColor);
    painter.setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    painter.setPen(palette.primaryLabel);
    const QRect names(item.left() + 4, tile.bottom() + 6, item.width() - 8, 2 * painter.fontMetrics().height());
    drawTwoLines(painter, names, mediaName(*media));
    if (const std::optional<QString> duration = durationText(*media)) {
        painter.setFont(VelotrineTheme::systemFont(10, QFont::Normal, true));
        painter.setPen(palette.secondaryLabel);
        painter.drawText(QRect(item.left() + 4, names.bottom() + 2, item.width() - 8, 14),
            Qt::AlignHCenter | Qt::AlignTop, *duration);
    }
}

void MediaBinBodyView::paintDropHighlight(QPainter& painter)
{
    if (!m_bin.editor().state().mediaBinDropTargeted)
        return;
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF box
        = QRectF(viewport()->rect()).adjusted(MediaBinLayout::kBodyInset + 1, 1, -MediaBinLayout::kBodyInset - 1, -1);
    painter.setBrush(withOpacity(palette.brandAccent, 0.08));
    painter.setPen(QPen(palette.brandAccent, 2));
    painter.drawRoundedRect(box, 7, 7);
}

QString MediaBinBodyView::tooltipFor(const Hit& hit) const
{
    const std::optional<MediaReference> media = fileAt(hit.index);
    if (!media)
        return {};
    if (hit.part == Hit::Part::addButton) {
        const QSet<QUuid>& selected = m_bin.editor().state().selectedMediaIDs;
        if (selected.contains(media->id) && selected.size() >= 2)
            return QStringLiteral("Add %1 items at playhead").arg(selected.size());
        return QStringLiteral("Add to timeline at playhead");
    }
    return QStringLiteral("Ctrl-click / Shift-click to multi-select \u00B7 drag onto timeline");
}

bool MediaBinBodyView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Hit hit = hitAt(help->pos());
        const QString text = tooltipFor(hit);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), itemViewportRect(hit.index));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void MediaBinBodyView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_pressPoint = event->position().toPoint();
    m_pressHit = hitAt(*m_pressPoint);
    m_dragStarted = false;
}

void MediaBinBodyView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPoint || m_dragStarted || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const std::optional<MediaReference> media = fileAt(m_pressHit.index);
    if (!media)
        return;
    m_dragStarted = true;
    auto* data = new QMimeData;
    data->setText(dragText(m_pressHit.index));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPixmap picture = dragPixmap(m_pressHit.index);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(22, picture.height() / (2 * std::max<qreal>(1, picture.devicePixelRatio()))));
    m_pressPoint.reset();
    drag->exec(Qt::CopyAction);
}

void MediaBinBodyView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressPoint) {
        m_pressPoint.reset();
        return;
    }
    m_pressPoint.reset();
    if (m_dragStarted || m_suppressRelease) {
        m_suppressRelease = false;
        return;
    }
    const Hit hit = hitAt(event->position().toPoint());
    const std::optional<MediaReference> media = fileAt(hit.index);
    m_clickedFile = media ? std::optional(media->id) : std::nullopt;
    if (hit.index == m_pressHit.index && hit.part == m_pressHit.part)
        activate(hit);
}

void MediaBinBodyView::activate(const Hit& hit)
{
    if (const std::optional<QString> folder = folderAt(hit.index)) {
        m_bin.openFolder(MediaBinBrowsing::absoluteFolder(m_bin.editor().state().mediaBinFolderPath, *folder));
        return;
    }
    const std::optional<MediaReference> media = fileAt(hit.index);
    if (!media)
        return;
    if (hit.part == Hit::Part::addButton) {
        if (MediaImportService::classify(media->relativePath))
            m_bin.addAtPlayhead(media->id);
        return;
    }
    m_bin.clickItem(media->id, m_modifiers());
}

void MediaBinBodyView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position().toPoint());
    const std::optional<QUuid> clicked = std::exchange(m_clickedFile, std::nullopt);
    // The second click of a double-click is no click of its own: its release does nothing.
    m_suppressRelease = true;
    m_pressPoint = event->position().toPoint();
    m_pressHit = hit;
    if (const std::optional<MediaReference> media = fileAt(hit.index); media && media->id == clicked)
        m_bin.addAtPlayhead(media->id);
}

QString MediaBinBodyView::dragText(int index) const
{
    const std::optional<MediaReference> media = fileAt(index);
    if (!media)
        return {};
    return MediaImportService::mediaDragPayload(m_bin.actionSet(media->id));
}

QPixmap MediaBinBodyView::dragPixmap(int index) const
{
    const std::optional<MediaReference> media = fileAt(index);
    if (!media)
        return {};
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const int count = int(m_bin.actionSet(media->id).size());
    const QString root = m_bin.editor().app().currentPackageURL().value_or(QString());
    const qreal ratio = devicePixelRatioF();
    const QFont font = VelotrineTheme::systemFont(12, QFont::Medium);
    if (!usesGrid()) {
        const QString text = count > 1 ? QString::number(count) + QStringLiteral(" items") : mediaName(*media);
        const int textWidth = std::min(180, QFontMetrics(font).horizontalAdvance(text));
        const QSize size(8 + 44 + 8 + textWidth + 10, 56);
        QPixmap picture(size * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The translucent palette fill stands in for the material.
        painter.setBrush(withOpacity(palette.elevated, 0.82));
        painter.drawRoundedRect(QRectF(0, 0, size.width(), size.height()), 8, 8);
        MediaBinThumbnail::paint(painter, QRectF(8, 6, 44, 44), *media, root, m_bin.cache());
        painter.setFont(font);
        painter.setPen(palette.primaryLabel);
        painter.drawText(QRect(60, 0, textWidth, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(text, Qt::ElideRight, textWidth));
        return picture;
    }
    const QSize size(56, 56);
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    MediaBinThumbnail::paint(painter, QRectF(0, 12, 44, 44), *media, root, m_bin.cache());
    if (count > 1) {
        const QRectF badge(30, 0, 24, 24);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.brandAccent);
        painter.drawEllipse(badge);
        painter.setFont(VelotrineTheme::systemFont(11, QFont::Bold));
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(count));
    }
    return picture;
}

QMenu* MediaBinBodyView::makeItemMenu(int index, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    if (const std::optional<QString> folder = folderAt(index)) {
        const QString path = MediaBinBrowsing::absoluteFolder(m_bin.editor().state().mediaBinFolderPath, *folder);
        connect(menu->addAction(QStringLiteral("Open")), &QAction::triggered, this,
            [this, path] { m_bin.openFolder(path); });
        connect(menu->addAction(QStringLiteral("Show in File Manager")), &QAction::triggered, this,
            [this, path] { m_bin.revealFolder(path); });
        return menu;
    }
    const std::optional<MediaReference> found = fileAt(index);
    if (!found)
        return menu;
    const MediaReference media = *found;
    const std::optional<MediaImportService::Kind> kind = MediaImportService::classify(media.relativePath);
    const QSet<QUuid>& selected = m_bin.editor().state().selectedMediaIDs;
    const bool multi = selected.contains(media.id) && selected.size() >= 2;
    QAction* add = menu->addAction(
        multi ? QStringLiteral("Add %1 to Timeline").arg(selected.size()) : QStringLiteral("Add to Timeline"));
    add->setEnabled(kind.has_value());
    connect(add, &QAction::triggered, this, [this, id = media.id] { m_bin.addAtPlayhead(id); });
    if (kind == MediaImportService::Kind::video) {
        const std::optional<MediaBinPreviewCache::Detail> detail = m_bin.cache().detail(media.id);
        if (detail && detail->hasEmbeddedAudio) {
            connect(menu->addAction(QStringLiteral("Extract Audio")), &QAction::triggered, this,
                [this, media] { m_bin.extractAudio(media, false); });
            connect(menu->addAction(QStringLiteral("Extract Audio and Add to Timeline")), &QAction::triggered, this,
                [this, media] { m_bin.extractAudio(media, true); });
        }
    }
    const std::optional<QString> ownFolder = MediaLibraryPath::libraryFolder(media.relativePath);
    if (MediaBinBrowsing::isMovable(media)) {
        QMenu* move = menu->addMenu(QStringLiteral("Move to Folder"));
        QAction* imported = move->addAction(QStringLiteral("Imported"));
        imported->setEnabled(ownFolder != QStringLiteral("Imported"));
        connect(
            imported, &QAction::triggered, this, [this, media] { m_bin.moveMedia(media, QStringLiteral("Imported")); });
        const std::optional<VelotrineProject>& project = m_bin.editor().app().currentProject();
        const QStringList destinations
            = MediaBinBrowsing::moveDestinations(project ? project->media : QList<MediaReference> {},
                m_bin.editor().state().mediaBinExtraFolders, ownFolder);
        if (!destinations.isEmpty()) {
            move->addSeparator();
            for (const QString& destination : destinations) {
                connect(move->addAction(menuSafe(destination)), &QAction::triggered, this,
                    [this, media, destination] { m_bin.moveMedia(media, destination); });
            }
        }
        const std::optional<QString>& current = m_bin.editor().state().mediaBinFolderPath;
        if (current && current->startsWith(u"Imported") && ownFolder != current) {
            move->addSeparator();
            connect(move->addAction(QStringLiteral("Current Folder")), &QAction::triggered, this,
                [this, media, folder = *current] { m_bin.moveMedia(media, folder); });
        }
    }
    if (ownFolder) {
        connect(menu->addAction(QStringLiteral("Open Folder")), &QAction::triggered, this,
            [this, media] { m_bin.openFolderOf(media); });
        connect(menu->addAction(QStringLiteral("Show Folder in File Manager")), &QAction::triggered, this,
            [this, media] { m_bin.revealFolderOf(media); });
    }
    connect(menu->addAction(QStringLiteral("Show in File Manager")), &QAction::triggered, this,
        [this, media] { m_bin.revealFile(media); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Remove from Project\u2026")), &QAction::triggered, this, [this, media] {
        if (m_remove)
            m_remove(media);
    });
    return menu;
}

void MediaBinBodyView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(viewport()->mapFrom(this, event->pos()));
    if (hit.index < 0)
        return;
    QMenu* menu = makeItemMenu(hit.index, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void MediaBinBodyView::setDropTargeted(bool targeted)
{
    if (m_bin.editor().state().mediaBinDropTargeted == targeted)
        return;
    m_bin.editor().mutate([targeted](EditorState& s) { s.mediaBinDropTargeted = targeted; });
}

void MediaBinBodyView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only local files: bin items (text) and other schemes neither highlight nor drop.
    if (!event->mimeData() || MediaImportService::loadFileURLs(*event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setDropTargeted(true);
}

void MediaBinBodyView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_bin.editor().state().mediaBinDropTargeted)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MediaBinBodyView::dragLeaveEvent(QDragLeaveEvent*) { setDropTargeted(false); }

void MediaBinBodyView::dropEvent(QDropEvent* event)
{
    setDropTargeted(false);
    const QStringList paths = event->mimeData() ? MediaImportService::loadFileURLs(*event->mimeData()) : QStringList {};
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_bin.importFiles(paths);
}

} // namespace velotrine

#include "moc_MediaBinBodyView.cpp"
