#include "Features/Library/AssetLibraryView.h"

#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/TransientNoticeBanner.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "App/UserErrorText.h"
#include "Core/Media/MediaImportService.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Library/AssetLibraryDialogs.h"
#include "Features/Library/AssetListModel.h"
#include "Features/Library/AssetListView.h"
#include "Features/Library/AssetRowDelegate.h"
#include "Features/Library/GenerateAssetAudioSheet.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaBinThumbnail.h"
#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Services/AssetLibraryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velotrine {

namespace {

constexpr int kFailureNoticeMs = 5000;

std::function<void()>& openSettingsAction()
{
    static std::function<void()> action;
    return action;
}

// One filter: a capsule on controlFill while selected, toolbarInactiveFill otherwise, with
// the title and icon on the page and the icon alone (28 × 24) in the panel.
class FilterButton : public QAbstractButton {
public:
    FilterButton(const AssetLibraryFilterRow& row, bool compact, QWidget* parent)
        : QAbstractButton(parent)
        , m_row(row)
        , m_compact(compact)
    {
        setText(QString::fromLatin1(row.title));
        setToolTip(text());
        setAccessibleName(text());
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        if (m_compact)
            return QSize(28, 24);
        const QFontMetrics metrics(VelotrineTheme::systemFont(12, QFont::DemiBold));
        return QSize(10 + 12 + 5 + metrics.horizontalAdvance(text()) + 10, 6 + std::max(12, metrics.height()) + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, isChecked() ? palette.controlFill : palette.toolbarInactiveFill);
        const QColor primary = palette.primaryLabel;
        if (m_compact) {
            const QColor color = isChecked() ? palette.controlAccent : withOpacity(primary, primary.alphaF() * 0.85);
            LucideIcon::paint(painter, m_row.icon, QRectF(8, 6, 12, 12), 2.2, color);
            return;
        }
        LucideIcon::paint(painter, m_row.icon, QRectF(10, box.center().y() - 6, 12, 12), 2, primary);
        painter.setFont(VelotrineTheme::systemFont(12, QFont::DemiBold));
        painter.setPen(primary);
        painter.drawText(box.adjusted(10 + 12 + 5, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    AssetLibraryFilterRow m_row;
    bool m_compact;
};

// The panel's icon-only Generate: sparkles (11, weight 2.2) on the secondary button's box.
class SparklesButton : public VelotrineSecondaryButton {
public:
    explicit SparklesButton(QWidget* parent)
        : VelotrineSecondaryButton(QString(), parent)
    {
    }
    QSize sizeHint() const override { return QSize(28, 24); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        VelotrineSecondaryButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(VelotrineSecondaryButton::opacity(isEnabled(), isDown()));
        const QRectF icon(width() / 2.0 - 5.5, height() / 2.0 - 5.5, 11, 11);
        LucideIcon::paint(
            painter, Lucide::Icon::sparkles, icon, 2.2, VelotrineSecondaryButton::labelColor(isEnabled()));
    }
};

QStringList importSuffixes()
{
    QStringList suffixes;
    for (const auto set : { MediaImportService::videoExtensions(), MediaImportService::audioExtensions(),
             MediaImportService::imageExtensions() }) {
        for (std::string_view extension : set)
            suffixes << QString::fromLatin1(extension.data(), qsizetype(extension.size()));
    }
    if (!suffixes.contains(QStringLiteral("svg")))
        suffixes << QStringLiteral("svg");
    return suffixes;
}

// The library's own empty state: a 20-px semibold title, the message within 320, and the
// prominent Generate with its sparkles 2 px further down; padded 32.
EmptyStateView::Look emptyStateLook()
{
    EmptyStateView::Look look;
    look.titleFont = VelotrineTheme::systemFont(20, QFont::DemiBold);
    look.messageMaxWidth = 320;
    look.buttonGap = 2;
    look.buttonIcon = Lucide::Icon::sparkles;
    look.padding = 32;
    return look;
}

QProgressBar* smallSpinner(QWidget* parent)
{
    auto* spinner = new QProgressBar(parent);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(40, 6);
    return spinner;
}

} // namespace

void AssetLibraryView::setOpenSettingsAction(std::function<void()> action) { openSettingsAction() = std::move(action); }

AssetLibraryView::AssetLibraryView(AssetLibraryStore& store, Style style,
    std::function<void(const AssetLibraryItem&)> onAddToTimeline, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_style(style)
    , m_onAdd(std::move(onAddToTimeline))
{
    m_state = new AssetLibraryViewState(store, this);
    m_model = new AssetListModel(this);
    m_previewCache = new MediaBinPreviewCache(this);
    m_sheetFactory = [](QWidget* parent, GeneratedAudioKind kind, const QString& prompt,
                         std::function<void(const AssetLibraryItem&)> onCreated) -> QDialog* {
        return new GenerateAssetAudioSheet(
            AssetLibraryStore::shared(), kind, prompt, std::move(onCreated), openSettingsAction(), parent);
    };
    const bool panel = style == Style::panel;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (panel) {
        column->addWidget(buildToolbar());
        column->addWidget(buildFilterRow());
        m_preview = new QWidget(this);
        auto* previewColumn = new QVBoxLayout(m_preview);
        previewColumn->setContentsMargins(0, 0, 0, 0);
        previewColumn->setSpacing(0);
        auto* previewRow = new QHBoxLayout();
        previewRow->setContentsMargins(8, 0, 8, 6);
        m_mediaPreview = new MediaLibraryPreviewPanel(*m_previewCache, m_preview);
        m_mediaPreview->setMaxHeight(148);
        previewRow->addWidget(m_mediaPreview);
        previewColumn->addLayout(previewRow);
        auto* divider = new QWidget(m_preview);
        divider->setFixedHeight(1);
        divider->setObjectName(QStringLiteral("previewDivider"));
        auto* dividerRow = new QHBoxLayout();
        dividerRow->setContentsMargins(8, 0, 8, 0);
        dividerRow->addWidget(divider);
        previewColumn->addLayout(dividerRow);
        connect(m_mediaPreview, &MediaLibraryPreviewPanel::scrubTimeChanged, m_state,
            &AssetLibraryViewState::setPreviewScrubTime);
        column->addWidget(m_preview);
        m_preview->hide();
    } else {
        column->addWidget(buildPageHeader());
        column->addWidget(hairlineRule(this));
    }

    m_listArea = new QStackedWidget(this);
    m_list = new AssetListView(store, *m_model, panel, m_listArea);
    m_list->setModel(m_model);
    m_delegate = new AssetRowDelegate(*m_model, bool(m_onAdd), m_list);
    m_delegate->setTilePainter([this](QPainter& painter, const QRectF& rect, const AssetLibraryItem& item) {
        MediaBinThumbnail::paint(painter, rect, mediaReference(item), previewRoot(item), *m_previewCache);
    });
    connect(m_previewCache, &MediaBinPreviewCache::previewsChanged, m_list->viewport(), qOverload<>(&QWidget::update));
    m_list->setItemDelegate(m_delegate);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setToolTip(m_onAdd
            ? QStringLiteral("Drag onto a timeline track, or click + to add at the playhead")
            : QStringLiteral("Shared asset \u2014 open a project and use Assets in the editor to place it"));
    m_list->setOnDrop([this](const QStringList& files) { importFiles(files); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &AssetLibraryView::showContextMenu);
    connect(m_list, &QAbstractItemView::entered, this, &AssetLibraryView::onRowEntered);
    connect(m_list, &QAbstractItemView::clicked, this, &AssetLibraryView::onRowClicked);
    m_list->viewport()->installEventFilter(this);
    m_listArea->addWidget(m_list);
    m_empty = nullptr;
    column->addWidget(m_listArea, panel ? 0 : 1);
    if (panel)
        column->addStretch(1);

    connect(&m_store, &AssetLibraryStore::itemsChanged, this, &AssetLibraryView::syncList);
    connect(&m_store, &AssetLibraryStore::isImportingChanged, this, &AssetLibraryView::syncBusy);
    connect(&m_store, &AssetLibraryStore::revisionChanged, this, [this] {
        m_pathAccepted.clear();
        if (m_appeared)
            m_previewCache->invalidateAll();
        syncList();
    });
    connect(m_state, &AssetLibraryViewState::searchChanged, this, [this] {
        if (m_search->text() != m_state->search())
            m_search->setText(m_state->search());
        syncList();
    });
    connect(m_state, &AssetLibraryViewState::filterChanged, this, [this] {
        for (int i = 0; i < m_filterButtons.size(); ++i)
            static_cast<QAbstractButton*>(m_filterButtons[i])
                ->setChecked(kAssetLibraryFilters[i].filter == m_state->filter());
        syncList();
    });
    connect(m_state, &AssetLibraryViewState::previewChanged, this, &AssetLibraryView::syncPreview);
    connect(m_state, &AssetLibraryViewState::pendingDeleteChanged, this, &AssetLibraryView::syncRemoveDialog);
    connect(m_state, &AssetLibraryViewState::renameItemChanged, this, &AssetLibraryView::syncRenameDialog);
    connect(m_state, &AssetLibraryViewState::showGenerateAudioChanged, this, &AssetLibraryView::syncGenerateSheet);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    // The divider's colour follows the palette.
    connect(
        &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, &AssetLibraryView::syncPreview);
    syncList();
    syncBusy();
}

AssetLibraryView::~AssetLibraryView() = default;

int AssetLibraryView::previewInvalidations() const { return m_previewCache->generation(); }

MediaReference AssetLibraryView::mediaReference(const AssetLibraryItem& item)
{
    MediaReference media;
    media.id = item.id;
    media.relativePath = item.relativePath;
    media.duration = item.duration;
    media.width = item.width;
    media.height = item.height;
    return media;
}

QString AssetLibraryView::previewRoot(const AssetLibraryItem& item) const
{
    auto accepted = m_pathAccepted.find(item.id);
    if (accepted == m_pathAccepted.end())
        accepted = m_pathAccepted.insert(item.id, m_store.resolvedFile(item).has_value());
    return accepted.value() ? m_store.rootURL() : QString();
}

QWidget* AssetLibraryView::buildSearchField(bool compact)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(compact ? 8 : 10, 6, compact ? 8 : 10, 6);
    row->setSpacing(6);
    auto* icon = new LucideIcon(Lucide::Icon::search, compact ? 11 : 12, 2, box);
    icon->setColorRole(&VelotrinePalette::secondaryLabel);
    row->addWidget(icon);
    m_search = new QLineEdit(box);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search assets"));
    m_search->setFont(VelotrineTheme::systemFont(compact ? 12 : 13, QFont::Normal));
    QPalette clear = m_search->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);
    connect(m_search, &QLineEdit::textChanged, m_state, &AssetLibraryViewState::setSearch);
    row->addWidget(m_search, 1);
    if (!compact) {
        box->setMinimumWidth(140);
        box->setMaximumWidth(220);
    }
    box->setAutoFillBackground(false);
    box->setProperty("searchRadius", compact ? 6 : 8);
    box->setObjectName(QStringLiteral("assetSearch"));
    return box;
}

QWidget* AssetLibraryView::buildPageHeader()
{
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new LibraryPageHeader(QStringLiteral("Assets"),
        QStringLiteral("Shared across projects. Import files or generate SFX/music."), holder);
    VelotrineSecondaryButton* importButton
        = IconTitleButtons::secondary(QStringLiteral("Import"), Lucide::Icon::plus, header);
    connect(importButton, &QAbstractButton::clicked, this, &AssetLibraryView::pickFiles);
    m_import = importButton;
    header->addAction(importButton);
    m_spinner = smallSpinner(header);
    header->addAction(m_spinner);
    header->addAction(buildSearchField(false));
    VelotrineSecondaryButton* generate
        = IconTitleButtons::secondary(QStringLiteral("Generate"), Lucide::Icon::sparkles, header);
    generate->setToolTip(QStringLiteral("Generate SFX or music with ElevenLabs and add it to Assets"));
    connect(generate, &QAbstractButton::clicked, this, [this] { m_state->setShowGenerateAudio(true); });
    m_generate = generate;
    header->addAction(generate);
    VelotrineSecondaryButton* reveal
        = IconTitleButtons::secondary(QStringLiteral("Show in File Manager"), Lucide::Icon::folder, header);
    reveal->setToolTip(QStringLiteral("Show the shared asset folder in the file manager"));
    connect(
        reveal, &QAbstractButton::clicked, this, [this] { DesktopActions::instance().revealItem(m_store.rootURL()); });
    m_reveal = reveal;
    header->addAction(reveal);
    column->addWidget(header);
    auto* filters = buildFilterRow();
    filters->setContentsMargins(24, 0, 24, 12);
    column->addWidget(filters);
    return holder;
}

QWidget* AssetLibraryView::buildToolbar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 0);
    row->setSpacing(8);
    VelotrineSecondaryButton* importButton = IconTitleButtons::secondary(
        QStringLiteral("Import"), Lucide::Icon::plus, bar, IconTitleButtons::ControlSize::small);
    connect(importButton, &QAbstractButton::clicked, this, &AssetLibraryView::pickFiles);
    m_import = importButton;
    row->addWidget(importButton);
    m_spinner = smallSpinner(bar);
    row->addWidget(m_spinner);
    row->addWidget(buildSearchField(true), 1);
    auto* generate = new SparklesButton(bar);
    generate->setToolTip(QStringLiteral("Generate SFX or music with ElevenLabs"));
    generate->setAccessibleName(QStringLiteral("Generate"));
    connect(generate, &QAbstractButton::clicked, this, [this] { m_state->setShowGenerateAudio(true); });
    m_generate = generate;
    row->addWidget(generate);
    return bar;
}

QWidget* AssetLibraryView::buildFilterRow()
{
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    const bool panel = m_style == Style::panel;
    row->setContentsMargins(panel ? 10 : 0, panel ? 8 : 0, panel ? 10 : 0, panel ? 8 : 0);
    row->setSpacing(6);
    for (const AssetLibraryFilterRow& filter : kAssetLibraryFilters) {
        auto* button = new FilterButton(filter, panel, holder);
        button->setChecked(filter.filter == m_state->filter());
        const AssetLibraryFilter value = filter.filter;
        connect(button, &QAbstractButton::clicked, this, [this, value, button] {
            button->setChecked(true); // a second press keeps the filter
            m_state->setFilter(value);
        });
        m_filterButtons.append(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    return holder;
}

bool AssetLibraryView::eventFilter(QObject* watched, QEvent* event)
{
    // Where the press landed, so a click on the plus adds instead of focusing.
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        m_lastClick = static_cast<QMouseEvent*>(event)->position().toPoint();
    return QWidget::eventFilter(watched, event);
}

void AssetLibraryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_appeared, true))
        return;
    // The refresh's own revision also drops previews made before this view appeared.
    m_store.refresh();
}

void AssetLibraryView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_style == Style::page)
        painter.fillRect(rect(), VelotrineChromeContext::palette().surface);
    painter.setRenderHint(QPainter::Antialiasing);
    if (QWidget* search = findChild<QWidget*>(QStringLiteral("assetSearch"))) {
        const QRectF box(search->mapTo(this, QPoint(0, 0)), search->size());
        const qreal radius = search->property("searchRadius").toReal();
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        const QColor primary = VelotrineChromeContext::primaryLabel();
        painter.fillPath(shape, withOpacity(primary, 0.05));
    }
}

void AssetLibraryView::syncList()
{
    const QList<AssetLibraryItem> items = m_state->filteredItems();
    m_model->setItems(items);
    const bool libraryEmpty = m_store.items().isEmpty();
    if (items.isEmpty()) {
        if (!m_empty || m_emptyWasLibraryEmpty != libraryEmpty) {
            if (m_empty) {
                m_listArea->removeWidget(m_empty);
                m_empty->deleteLater();
            }
            if (libraryEmpty) {
                m_empty = new EmptyStateView(
                    QStringLiteral("No assets yet"), QStringLiteral("Drop files here, or generate SFX/music."),
                    QStringLiteral("Generate"), [this] { m_state->setShowGenerateAudio(true); }, emptyStateLook(),
                    m_listArea);
            } else {
                m_empty = new EmptyStateView(QStringLiteral("Nothing matches"),
                    QStringLiteral("Clear search or pick another filter."), std::nullopt, {}, emptyStateLook(),
                    m_listArea);
            }
            m_empty->setAcceptDrops(false);
            if (m_style == Style::panel)
                m_empty->setFixedHeight(160);
            else
                m_empty->setMinimumHeight(280);
            m_listArea->addWidget(m_empty);
            m_emptyWasLibraryEmpty = libraryEmpty;
        }
        m_listArea->setCurrentWidget(m_empty);
    } else {
        m_listArea->setCurrentWidget(m_list);
    }
    if (m_style == Style::panel) {
        const int height = items.isEmpty() ? 160 : m_list->sizeHint().height();
        m_listArea->setFixedHeight(height);
        m_list->setFixedHeight(m_list->sizeHint().height());
    }
    syncPreview();
}

void AssetLibraryView::syncBusy()
{
    const bool busy = m_store.isImporting();
    m_import->setEnabled(!busy);
    m_generate->setEnabled(!busy);
    m_spinner->setVisible(busy);
    if (m_empty && m_empty->actionButton())
        m_empty->actionButton()->setEnabled(!busy);
}

void AssetLibraryView::syncPreview()
{
    const auto focused = m_state->previewFocusedItem();
    m_delegate->setFocusedID(m_style == Style::panel ? m_state->previewFocusID() : std::nullopt);
    m_list->viewport()->update();
    if (!m_preview)
        return;
    m_preview->setVisible(focused.has_value());
    if (QWidget* divider = m_preview->findChild<QWidget*>(QStringLiteral("previewDivider"))) {
        QPalette colors = divider->palette();
        colors.setColor(QPalette::Window, VelotrineChromeContext::palette().hairline);
        divider->setPalette(colors);
        divider->setAutoFillBackground(true);
    }
    if (focused)
        m_mediaPreview->setMedia(mediaReference(*focused), previewRoot(*focused));
    else
        m_mediaPreview->setMedia(std::nullopt, QString());
    m_mediaPreview->setScrubTime(m_state->previewScrubTime());
}

void AssetLibraryView::onRowEntered(const QModelIndex& index)
{
    if (m_style != Style::panel)
        return;
    if (const AssetLibraryItem* item = m_model->itemAt(index.row()))
        m_state->focusAssetPreview(*item);
}

void AssetLibraryView::onRowClicked(const QModelIndex& index)
{
    const AssetLibraryItem* item = m_model->itemAt(index.row());
    if (!item || m_style != Style::panel)
        return;
    if (m_onAdd && AssetRowDelegate::addButtonRect(m_list->visualRect(index)).contains(m_lastClick)) {
        m_onAdd(*item);
        return;
    }
    m_state->focusAssetPreview(*item);
}

QMenu* AssetLibraryView::makeContextMenu(const AssetLibraryItem& item, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const QUuid id = item.id;
    if (m_onAdd) {
        menu->addAction(QStringLiteral("Add to Timeline"), this, [this, id] {
            if (const AssetLibraryItem* found = m_store.item(id))
                m_onAdd(*found);
        });
    }
    menu->addAction(QStringLiteral("Rename\u2026"), this, [this, item] { m_state->beginRename(item); });
    QMenu* move = menu->addMenu(QStringLiteral("Move to"));
    for (AssetLibraryCategory category : kAssetLibraryCategories) {
        QAction* action = move->addAction(AssetLibraryCategories::title(category));
        action->setEnabled(
            AssetLibraryCategories::mediaKind(category) == AssetLibraryCategories::mediaKind(item.category));
        connect(action, &QAction::triggered, this, [this, id, category] {
            try {
                m_store.setCategory(id, category);
            } catch (const std::exception& error) {
                // The asset keeps its category; the list shows the store as it is.
                showFailure(QStringLiteral("Could not move the asset"), error);
            }
        });
    }
    menu->addAction(QStringLiteral("Show in File Manager"), this, [this, id] { m_store.reveal(id); });
    menu->addSeparator();
    menu->addAction(
        QStringLiteral("Remove from Library\u2026"), this, [this, item] { m_state->setPendingDelete(item); });
    return menu;
}

void AssetLibraryView::showFailure(const QString& what, const std::exception& error)
{
    if (!m_notice) {
        m_notice = new TransientNoticeBanner(this);
        m_notice->setObjectName(QStringLiteral("assetLibraryNotice"));
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        m_noticeTimer->setInterval(kFailureNoticeMs);
        connect(m_noticeTimer, &QTimer::timeout, m_notice, &TransientNoticeBanner::dismiss);
    }
    // A refusal's own words, without the edit prefix; any other failure as the user reads it.
    const auto* refusal = dynamic_cast<const VelotrineError*>(&error);
    const QString reason = refusal && refusal->kind() == VelotrineError::Kind::commandValidation ? refusal->payload()
                                                                                                 : userErrorText(error);
    m_notice->present(what + QStringLiteral(": ") + reason);
    m_noticeTimer->start();
}

void AssetLibraryView::showContextMenu(const QPoint& position)
{
    const AssetLibraryItem* item = m_model->itemAt(m_list->indexAt(position).row());
    if (!item)
        return;
    QMenu* menu = makeContextMenu(*item, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_list->viewport()->mapToGlobal(position));
}

void AssetLibraryView::importFiles(const QStringList& files)
{
    if (files.isEmpty())
        return;
    m_store.importFiles(files, assetLibraryFilterRow(m_state->filter()).category)
        .then(this, [this](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (const std::exception& error) {
                // The list stays as it was; the files stay where they were.
                showFailure(QStringLiteral("Could not add the files to the library"), error);
            }
        });
}

void AssetLibraryView::pickFiles()
{
    DesktopActions::FilesRequest request;
    request.prompt = QStringLiteral("Add");
    request.message = QStringLiteral("Add files to the shared Asset Library");
    request.suffixes = importSuffixes();
    if (const auto files = DesktopActions::instance().chooseFiles(request))
        importFiles(*files);
}

void AssetLibraryView::openGenerateSheet() { m_state->setShowGenerateAudio(true); }

void AssetLibraryView::syncRemoveDialog()
{
    const auto& pending = m_state->pendingDelete();
    if (!pending || m_removeBox)
        return;
    QAbstractButton* remove = nullptr;
    QMessageBox* box = AssetLibraryDialogs::removeConfirmation(this, remove);
    const QUuid id = pending->id;
    connect(box, &QMessageBox::finished, this, [this, box, remove, id] {
        const bool confirmed = box->clickedButton() == remove;
        m_removeBox = nullptr;
        box->deleteLater();
        m_state->setPendingDelete(std::nullopt);
        if (!confirmed)
            return;
        try {
            m_store.deleteItem(id);
        } catch (const std::exception& error) {
            // The asset stays listed.
            showFailure(QStringLiteral("Could not remove the asset"), error);
        }
        m_previewCache->invalidateAll();
    });
    m_removeBox = box;
    box->open();
}

void AssetLibraryView::syncRenameDialog()
{
    const auto& item = m_state->renameItem();
    if (!item || m_renameDialog)
        return;
    QLineEdit* field = nullptr;
    QDialog* dialog = AssetLibraryDialogs::rename(this, m_state->renameDraft(), field);
    connect(field, &QLineEdit::textEdited, m_state, &AssetLibraryViewState::setRenameDraft);
    const QUuid id = item->id;
    connect(dialog, &QDialog::finished, this, [this, dialog, id](int result) {
        m_renameDialog = nullptr;
        dialog->deleteLater();
        m_state->setRenameItem(std::nullopt);
        if (result != QDialog::Accepted)
            return;
        try {
            m_store.rename(id, m_state->renameDraft());
        } catch (const std::exception& error) {
            showFailure(QStringLiteral("Could not rename the asset"), error);
        }
    });
    m_renameDialog = dialog;
    dialog->open();
    field->setFocus();
    field->selectAll();
}

void AssetLibraryView::syncGenerateSheet()
{
    if (!m_state->showGenerateAudio() || m_sheet)
        return;
    // The sheet may report after this view is gone.
    QPointer<AssetLibraryView> self(this);
    const auto onCreated = [self](const AssetLibraryItem& item) {
        if (self)
            self->m_state->acceptGeneratedItem(item);
    };
    QDialog* sheet = m_sheetFactory(this, m_state->generateKindForFilter(), m_state->search(), onCreated);
    if (!sheet) {
        m_state->setShowGenerateAudio(false);
        return;
    }
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        m_sheet = nullptr;
        sheet->deleteLater();
        m_state->setShowGenerateAudio(false);
    });
    m_sheet = sheet;
    sheet->open();
}

} // namespace velotrine

#include "moc_AssetLibraryView.cpp"
