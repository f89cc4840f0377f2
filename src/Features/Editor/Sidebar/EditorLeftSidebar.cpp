#include "Features/Editor/Sidebar/EditorLeftSidebar.h"

#include "Features/Editor/Effects/EffectsLibraryPanel.h"

#include "App/AppState.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Commands/RemoveProjectMediaCommand.h"
#include "Core/Media/MediaImport.h"
#include "Core/Media/MediaPlacement.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Sidebar/ProjectPanel.h"
#include "Features/Editor/Sidebar/SidebarAccordionHeader.h"
#include "Features/Editor/Sidebar/SidebarMediaRemoval.h"
#include "Features/Editor/Sidebar/SidebarPanelPlaceholders.h"
#include "Features/Library/AssetLibraryView.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Services/AssetLibraryStore.h"

#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QScrollArea* scrolling(QWidget* content, int bottomPadding, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(area);
    holder->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, bottomPadding);
    column->setSpacing(0);
    content->setParent(holder);
    column->addWidget(content);
    column->addStretch(1);
    area->setWidget(holder);
    return area;
}

// The import with placement the editor gives when it has none of its own: the file is copied
// into the package off the main thread, and its clip is added with one ImportMediaCommand if
// the same project is still open.
void importAndPlace(AppState& state, const MediaPlacementRequest& request)
{
    const auto package = state.currentPackageURL();
    if (!package)
        return;
    const std::uint64_t generation = state.openProjectGeneration();
    auto probe = std::make_shared<FFmpegMediaProbe>();
    QPointer<AppState> guard(&state);
    MediaImportService::importFiles(request.files, *package, probe)
        .then(&state, [guard, request, generation, package](QFuture<QList<MediaImportService::PreparedItem>> done) {
            if (!guard || guard->openProjectGeneration() != generation || guard->currentPackageURL() != package)
                return;
            try {
                const auto prepared = done.result();
                const auto& project = *guard->currentProject();
                const double aspect
                    = project.canvas.height > 0 ? double(project.canvas.width) / project.canvas.height : 16.0 / 9.0;
                QList<MediaReference> media;
                QList<TimelineClip> clips;
                for (const auto& item : prepared) {
                    media.append(item.media);
                    if (request.placeOnTimeline) {
                        if (auto clip = MediaImportService::makeClip(
                                item.media, request.track, MediaTime(request.atSeconds), aspect)) {
                            clip->parentID = request.compoundID;
                            clips.append(*clip);
                        }
                    }
                }
                guard->perform(std::make_shared<ImportMediaCommand>(*package, media, clips));
            } catch (const std::exception& error) {
                guard->reportError(error);
            }
        });
}

} // namespace

EditorLeftSidebar::EditorLeftSidebar(AppState& state, EditorSidebarHost host, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_host(std::move(host))
{
    setMinimumWidth(200);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    for (EditorLeftPanel panel : kEditorLeftPanels) {
        auto* header = new SidebarAccordionHeader(panel, this);
        connect(header, &QAbstractButton::clicked, this, [this, panel] { toggle(panel); });
        m_headers.insert(panel, header);
    }
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    rebuildBody();
}

EditorLeftSidebar::~EditorLeftSidebar() = default;

AssetLibraryStore& EditorLeftSidebar::assetStore() const
{
    return m_host.assetStore ? *m_host.assetStore : AssetLibraryStore::shared();
}

void EditorLeftSidebar::toggle(EditorLeftPanel panel)
{
    if (m_host.activateWindow)
        m_host.activateWindow();
    else
        DesktopActions::instance().activateApplication();
    setExpandedPanel(m_expanded == panel ? std::nullopt : std::optional(panel));
}

void EditorLeftSidebar::setExpandedPanel(std::optional<EditorLeftPanel> panel)
{
    if (m_expanded == panel)
        return;
    m_expanded = panel;
    rebuildBody();
    emit expandedPanelChanged();
}

void EditorLeftSidebar::rebuildBody()
{
    const bool wasEditing = isEditingTitle();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != m_body && !m_headers.values().contains(widget)) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    for (EditorLeftPanel panel : kEditorLeftPanels) {
        SidebarAccordionHeader* header = m_headers.value(panel);
        header->setOpen(m_expanded == panel);
        m_column->addWidget(header);
        if (m_expanded == panel) {
            m_body = makeBody(panel);
            m_column->addWidget(m_body, 1);
        }
        m_column->addWidget(hairlineRule(this));
    }
    if (!m_expanded)
        m_column->addStretch(1);
    if (wasEditing)
        emit editingTitleChanged(false);
}

QWidget* EditorLeftSidebar::makeBody(EditorLeftPanel panel)
{
    switch (panel) {
    case EditorLeftPanel::project: {
        ProjectPanel::Hooks hooks;
        hooks.stopPlayback = m_host.stopPlayback;
        hooks.setEditorFocused = m_host.setEditorFocused;
        hooks.openProjectPanel = [this] { setExpandedPanel(EditorLeftPanel::project); };
        hooks.requestDeleteProject = [this] { setConfirmDeleteProject(true); };
        hooks.playheadSeconds = m_host.playheadSeconds;
        auto* content = new ProjectPanel(m_state, std::move(hooks), this);
        content->setObjectName(QStringLiteral("projectPanel"));
        connect(content, &ProjectPanel::editingTitleChanged, this, &EditorLeftSidebar::editingTitleChanged);
        return scrolling(content, 10, this);
    }
    case EditorLeftPanel::media:
        if (m_host.makeMediaBin)
            return m_host.makeMediaBin(this);
        return new MediaBinPlaceholder(
            m_state, [this](const MediaReference& media) { setPendingDeleteMedia(media); }, this);
    case EditorLeftPanel::assets: {
        auto onAdd = [this](const AssetLibraryItem& item) { addAssetToTimeline(item); };
        QWidget* content = m_host.makeAssetsPanel
            ? m_host.makeAssetsPanel(onAdd, this)
            : new AssetLibraryView(assetStore(), AssetLibraryView::Style::panel, onAdd, this);
        return scrolling(content, 10, this);
    }
    case EditorLeftPanel::effects: {
        if (m_host.makeEffectsPanel)
            return m_host.makeEffectsPanel(this);
        EffectsLibraryActions::Inputs inputs;
        inputs.playheadSeconds = m_host.playheadSeconds;
        inputs.selectedClipIDs = [ids = m_host.selectedClipIDs] {
            const QList<QUuid> selected = ids ? ids() : QList<QUuid>();
            return QSet<QUuid>(selected.cbegin(), selected.cend());
        };
        inputs.onSelectClip = m_host.selectOnlyClip;
        return new EffectsLibraryPanel(m_state, std::move(inputs), this);
    }
    case EditorLeftPanel::captions:
        if (m_host.makeCaptionsPanel)
            return m_host.makeCaptionsPanel(this);
        break;
    }
    return new QWidget(this);
}

ProjectPanel* EditorLeftSidebar::projectPanel() const
{
    return m_body ? m_body->findChild<ProjectPanel*>(QStringLiteral("projectPanel")) : nullptr;
}

bool EditorLeftSidebar::isEditingTitle() const
{
    const ProjectPanel* panel = projectPanel();
    return panel && panel->isEditingTitle();
}

void EditorLeftSidebar::setPendingDeleteMedia(std::optional<MediaReference> media)
{
    if (m_pendingDelete == media)
        return;
    m_pendingDelete = std::move(media);
    syncRemovalDialog();
}

void EditorLeftSidebar::syncRemovalDialog()
{
    if (m_removalDialog) {
        QMessageBox* box = m_removalDialog;
        m_removalDialog = nullptr;
        box->disconnect(this);
        box->close();
        box->deleteLater();
    }
    if (!m_pendingDelete)
        return;
    const QList<QUuid> targets = SidebarMediaRemoval::targets(*m_pendingDelete,
        m_host.selectedMediaIDs ? m_host.selectedMediaIDs() : QSet<QUuid> {},
        m_host.mediaBinBrowseContents ? m_host.mediaBinBrowseContents() : QList<MediaReference> {});
    auto* box = new QMessageBox(this);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Remove from project?"));
    box->setText(QStringLiteral("Remove from project?"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(SidebarMediaRemoval::message(*m_pendingDelete, targets.size()));
    QPushButton* remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, remove, targets] {
        const bool confirmed = box->clickedButton() == remove;
        m_removalDialog = nullptr;
        box->deleteLater();
        m_pendingDelete.reset();
        if (confirmed)
            removeProjectMedia(targets);
    });
    m_removalDialog = box;
    box->open();
}

void EditorLeftSidebar::removeProjectMedia(const QList<QUuid>& mediaIDs)
{
    const auto package = m_state.currentPackageURL();
    if (!package)
        return;
    m_state.perform(std::make_shared<RemoveProjectMediaCommand>(*package, mediaIDs));
    if (m_host.invalidateMediaPreviews)
        m_host.invalidateMediaPreviews();
    if (m_host.clearSelections)
        m_host.clearSelections();
    m_state.advanceMediaLibraryEpoch();
}

void EditorLeftSidebar::setConfirmDeleteProject(bool confirm)
{
    if (m_confirmDeleteProject == confirm)
        return;
    m_confirmDeleteProject = confirm;
    syncDeleteDialog();
}

void EditorLeftSidebar::syncDeleteDialog()
{
    if (!m_confirmDeleteProject) {
        if (m_deleteDialog) {
            QMessageBox* box = m_deleteDialog;
            m_deleteDialog = nullptr;
            box->disconnect(this);
            box->close();
            box->deleteLater();
        }
        return;
    }
    if (m_deleteDialog)
        return;
    auto* box = new QMessageBox(this);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Delete this project?"));
    box->setText(QStringLiteral("Delete this project?"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(QStringLiteral(
        "This removes the .zephyrcut package from disk. Source media inside the package will be deleted."));
    QPushButton* remove = box->addButton(QStringLiteral("Delete Project"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        const bool confirmed = box->clickedButton() == remove;
        m_deleteDialog = nullptr;
        box->deleteLater();
        m_confirmDeleteProject = false;
        if (confirmed)
            QTimer::singleShot(0, &m_state, [state = &m_state] { state->deleteCurrentProject(); });
    });
    m_deleteDialog = box;
    box->open();
}

std::optional<TrackKind> EditorLeftSidebar::trackFor(AssetLibraryCategory category)
{
    switch (category) {
    case AssetLibraryCategory::video:
        return std::nullopt;
    case AssetLibraryCategory::music:
        return TrackKind::music;
    case AssetLibraryCategory::sfx:
        return TrackKind::soundEffects;
    case AssetLibraryCategory::image:
    case AssetLibraryCategory::graphics:
        return TrackKind::overlays;
    }
    return std::nullopt;
}

void EditorLeftSidebar::addAssetToTimeline(const AssetLibraryItem& item)
{
    const auto file = assetStore().resolvedFile(item);
    const double playhead = m_host.playheadSeconds ? m_host.playheadSeconds() : 0;
    if (!m_state.currentPackageURL()) {
        m_state.setErrorMessage(QStringLiteral("Open a project before importing media"));
        return;
    }
    if (!file) {
        m_state.reportError(VelotrineError::missingMedia(item.displayName));
        return;
    }
    MediaPlacementRequest request;
    request.files = { *file };
    request.track = trackFor(item.category);
    request.atSeconds = playhead;
    request.compoundID = m_host.editingCompoundID ? m_host.editingCompoundID() : std::nullopt;
    if (m_host.importMediaFromFinder)
        m_host.importMediaFromFinder(request);
    else
        importAndPlace(m_state, request);
}

void EditorLeftSidebar::paintEvent(QPaintEvent*)
{
    // Over the editor's surface, which shows through the half-transparent fill.
    QPainter painter(this);
    painter.fillRect(rect(), VelotrineChromeContext::palette().surface);
    painter.fillRect(rect(), withOpacity(VelotrineChromeContext::palette().elevated, 0.5));
}

} // namespace velotrine

#include "moc_EditorLeftSidebar.cpp"
