#include "Features/Editor/MediaBin/MediaBinPanel.h"

#include "App/AppState.h"
#include "App/DesignSystem/GlyphHitButton.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/LucideLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/MediaBin/MediaBinBodyView.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/MediaBin/MediaBinLayout.h"
#include "Features/Editor/MediaBin/MediaBinToolbarButtons.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using Filter = MediaBinBrowsing::Filter;

// The list keeps one media row where the panel is short; the panel scrolls below that.
constexpr int kBodyMinimumHeight = MediaBinLayout::kListMediaRowHeight;

struct FilterChip {
    Filter filter;
    Lucide::Icon icon;
    const char* help;
};

constexpr FilterChip kFilterChips[] = {
    { Filter::all, Lucide::Icon::images, "All" },
    { Filter::video, Lucide::Icon::film, "Video" },
    { Filter::audio, Lucide::Icon::volume2, "Audio" },
    { Filter::image, Lucide::Icon::image, "Image" },
};

// The search field's backing: the primary colour at 5 % in radius 6.
class MediaBinSearchBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QColor primary = VelotrineChromeContext::palette().primaryLabel;
        painter.setBrush(withOpacity(primary, primary.alphaF() * 0.05));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

QToolButton* smallDefaultButton(const QString& title, Lucide::Icon icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setIcon(LucideImage::make(icon, 14));
    button->setAccessibleName(title);
    button->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    button->setIconSize(QSize(14, 14));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QWidget* padded(QWidget* content, int left, int top, int right, int bottom, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    content->setParent(holder);
    layout->addWidget(content);
    return holder;
}

} // namespace

MediaBinPanel::MediaBinPanel(
    MediaBinController& bin, std::function<void(const MediaReference&)> onRemove, QWidget* parent)
    : QWidget(parent)
    , m_bin(bin)
{
    setObjectName(QStringLiteral("mediaBinPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // On a short screen the list gives way first, down to one row; below that the whole
    // panel scrolls, so the rows above it are never squashed.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("mediaBinScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* toolbar = new QWidget(this);
    auto* toolbarColumn = new QVBoxLayout(toolbar);
    toolbarColumn->setContentsMargins(0, 0, 0, 0);
    toolbarColumn->setSpacing(8);
    toolbarColumn->addWidget(makeActionRow());
    toolbarColumn->addWidget(makeSearchField());
    toolbarColumn->addWidget(makeFilterRow());
    column->addWidget(toolbar);
    column->addWidget(makeBreadcrumbBar());

    m_preview = new MediaLibraryPreviewPanel(bin.cache(), this);
    m_preview->setObjectName(QStringLiteral("mediaBinPreview"));
    connect(m_preview, &MediaLibraryPreviewPanel::scrubTimeChanged, this, [this](double seconds) {
        if (m_bin.editor().state().mediaPreviewScrubTime != seconds)
            m_bin.editor().mutate([seconds](EditorState& s) { s.mediaPreviewScrubTime = seconds; });
    });
    column->addWidget(padded(m_preview, 12, 0, 12, 2, this));
    column->addWidget(padded(hairlineRule(this), 10, 0, 10, 0, this));

    m_body = new MediaBinBodyView(bin, this);
    m_body->setRemoveRequest(std::move(onRemove));
    m_body->setMinimumHeight(kBodyMinimumHeight);
    column->addWidget(m_body, 1);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);

    EditorController& editor = bin.editor();
    connect(&editor, &EditorController::stateChanged, this, &MediaBinPanel::sync);
    connect(&bin, &MediaBinController::contentsChanged, this, &MediaBinPanel::sync);
    connect(&editor.app(), &AppState::currentPackageURLChanged, this, &MediaBinPanel::sync);
    connect(&editor.app().editorSettings(), &EditorSettingsStore::mediaBinUsesGridChanged, this, &MediaBinPanel::sync);
    connect(&editor.voiceoverRecorder(), &VoiceoverRecorder::recordingChanged, this, &MediaBinPanel::sync);
    // The breadcrumbs hold the colours they were made in: a new appearance makes them again.
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        m_crumbsBuilt = false;
        syncBreadcrumb();
    });
    bin.panelShown();
    sync();
}

int MediaBinPanel::availablePreviewHeight(int panelHeight) { return std::max(0, panelHeight - kPreviewReservedHeight); }

QAbstractButton* MediaBinPanel::importButton() const { return m_import; }

QList<BreadcrumbTextButton*> MediaBinPanel::breadcrumbButtons() const { return m_crumbButtons; }

CapsuleGlyphButton* MediaBinPanel::filterChip(int index) const { return m_chips.value(index); }

QWidget* MediaBinPanel::makeActionRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 0);
    layout->setSpacing(8);

    m_import = new VelotrineSecondaryButton(QString(), row);
    m_import->setAccessibleName(QStringLiteral("Import"));
    auto* importLabel = new LucideLabel(QStringLiteral("Import"), Lucide::Icon::plus, 14, m_import);
    importLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* importLayout = new QHBoxLayout(m_import);
    importLayout->setContentsMargins(10, 4, 10, 4);
    importLayout->addWidget(importLabel);
    m_import->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    m_import->setMinimumSize(importLayout->sizeHint());
    connect(m_import, &QAbstractButton::clicked, this, [this] { m_bin.pickMediaFiles(); });
    layout->addWidget(m_import);

    m_voiceover = smallDefaultButton(QStringLiteral("Voiceover"), Lucide::Icon::mic, row);
    m_voiceover->setToolTip(QStringLiteral("Record narration onto the Mic track at the playhead"));
    connect(m_voiceover, &QToolButton::clicked, this,
        [this] { m_bin.editor().verbs().voiceover().toggleVoiceoverRecord(); });
    layout->addWidget(m_voiceover);

    m_generate = smallDefaultButton(QStringLiteral("Generate"), Lucide::Icon::audioWaveform, row);
    m_generate->setToolTip(EditorActionCatalog::entry(EditorActionID::generateVoiceover).help);
    connect(m_generate, &QToolButton::clicked, this, [this] {
        m_bin.editor().session().actions().run(
            EditorActionID::generateVoiceover, { EditorActionTrigger::Source::panel });
    });
    layout->addWidget(m_generate);

    m_newFolder = new GlyphHitButton(Lucide::Icon::folderCog, 12, 2.2, QStringLiteral("New folder"), row);
    m_newFolder->setFixedSize(22, 22);
    connect(m_newFolder, &QAbstractButton::clicked, this, [this] { m_bin.requestNewFolder(); });
    layout->addWidget(m_newFolder);

    m_progress = new QProgressBar(row);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(48, 6);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    return row;
}

QWidget* MediaBinPanel::makeSearchField()
{
    auto* box = new MediaBinSearchBox(this);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto* icon = new LucideIcon(Lucide::Icon::search, 11, 2, box);
    icon->setColorRole(&VelotrinePalette::secondaryLabel);
    layout->addWidget(icon);
    m_search = new QLineEdit(box);
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("Search media"));
    m_search->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette clear = m_search->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);
    m_search->setText(m_bin.editor().state().mediaSearch);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) { m_bin.setSearch(text); });
    layout->addWidget(m_search, 1);
    return padded(box, 12, 0, 12, 0, this);
}

QWidget* MediaBinPanel::makeFilterRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(6);
    for (const FilterChip& chip : kFilterChips) {
        auto* button = new CapsuleGlyphButton(chip.icon, QString::fromLatin1(chip.help), row);
        connect(button, &QAbstractButton::clicked, this, [this, filter = chip.filter] {
            m_bin.setFilter(filter);
            sync();
        });
        m_chips.append(button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    EditorSettingsStore& settings = m_bin.editor().app().editorSettings();
    m_gridButton = new CapsuleGlyphButton(Lucide::Icon::layoutGrid, QStringLiteral("Grid view"), row);
    connect(m_gridButton, &QAbstractButton::clicked, this, [this, &settings] {
        settings.setMediaBinUsesGrid(true);
        sync();
    });
    layout->addWidget(m_gridButton);
    m_listButton = new CapsuleGlyphButton(Lucide::Icon::menu, QStringLiteral("List view"), row);
    connect(m_listButton, &QAbstractButton::clicked, this, [this, &settings] {
        settings.setMediaBinUsesGrid(false);
        sync();
    });
    layout->addWidget(m_listButton);
    return row;
}

QWidget* MediaBinPanel::makeBreadcrumbBar()
{
    auto* bar = new QWidget(this);
    m_crumbs = new QHBoxLayout(bar);
    m_crumbs->setContentsMargins(12, 0, 12, 2);
    m_crumbs->setSpacing(4);
    m_back = new GlyphHitButton(Lucide::Icon::chevronLeft, 12, 2.4, QStringLiteral("Back"), bar);
    m_back->setFixedSize(22, 22);
    m_back->setColor(VelotrineChromeContext::palette().secondaryLabel);
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_bin.navigateUp(); });
    m_crumbs->addWidget(m_back);
    m_folderIcon = new LucideIcon(Lucide::Icon::folder, 11, 2.2, bar);
    m_folderIcon->setColor(VelotrineChromeContext::palette().brandAccent);
    m_crumbs->addWidget(m_folderIcon);
    return bar;
}

void MediaBinPanel::syncBreadcrumb()
{
    const EditorState& state = m_bin.editor().state();
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    m_back->setEnabled(state.mediaBinFolderPath.has_value());
    m_back->setColor(palette.secondaryLabel);
    m_folderIcon->setColor(palette.brandAccent);
    m_folderIcon->setIcon(
        state.mediaBinFolderPath ? MediaBinBrowsing::folderIcon(*state.mediaBinFolderPath) : Lucide::Icon::folder);
    if (m_crumbsBuilt && m_crumbFolder == state.mediaBinFolderPath)
        return;
    m_crumbsBuilt = true;
    m_crumbFolder = state.mediaBinFolderPath;
    while (m_crumbs->count() > 2) {
        QLayoutItem* item = m_crumbs->takeAt(2);
        // Hidden at once: until it goes, an old crumb would still draw under its successor.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_crumbButtons.clear();
    QWidget* bar = m_back->parentWidget();
    const QColor primary = palette.primaryLabel;
    auto* root = new BreadcrumbTextButton(QStringLiteral("Media"), bar);
    const bool atRoot = !state.mediaBinFolderPath;
    root->setLook(atRoot, atRoot ? primary : withOpacity(primary, primary.alphaF() * 0.85));
    connect(root, &QAbstractButton::clicked, this, [this] { m_bin.openFolder(std::nullopt); });
    m_crumbs->addWidget(root);
    m_crumbButtons.append(root);
    const QStringList segments = MediaBinBrowsing::breadcrumb(state.mediaBinFolderPath);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        auto* chevron = new LucideIcon(Lucide::Icon::chevronRight, 9, 2, bar);
        chevron->setColor(palette.secondaryLabel);
        m_crumbs->addWidget(chevron);
        auto* segment = new BreadcrumbTextButton(segments[i], bar);
        const bool last = i == segments.size() - 1;
        segment->setLook(last, last ? primary : palette.brandAccent);
        connect(segment, &QAbstractButton::clicked, this,
            [this, path = segments.mid(0, i + 1).join(u'/')] { m_bin.openFolder(path); });
        m_crumbs->addWidget(segment);
        m_crumbButtons.append(segment);
    }
    m_crumbs->addStretch(1);
}

void MediaBinPanel::syncPreview()
{
    const EditorState& state = m_bin.editor().state();
    const int available = availablePreviewHeight(height());
    const std::optional<MediaReference> focused = m_bin.focusedItem();
    const bool show = available >= kPreviewMinimumHeight && focused && !m_bin.browse().files.isEmpty();
    QWidget* holder = m_preview->parentWidget();
    if (!show) {
        holder->setVisible(false);
        m_preview->setMedia(std::nullopt, QString());
        return;
    }
    m_preview->setMaxHeight(available);
    m_preview->setMedia(focused, m_bin.editor().app().currentPackageURL().value_or(QString()));
    m_preview->setDragMediaIDs({ focused->id });
    if (m_preview->scrubTime() != state.mediaPreviewScrubTime)
        m_preview->setScrubTime(state.mediaPreviewScrubTime);
    holder->setVisible(true);
}

void MediaBinPanel::sync()
{
    EditorController& editor = m_bin.editor();
    const EditorState& state = editor.state();
    const bool hasPackage = editor.app().currentPackageURL().has_value();
    const bool recording = editor.voiceoverRecorder().isRecording();
    m_import->setEnabled(hasPackage && !state.isImportingMedia);
    m_voiceover->setEnabled(hasPackage);
    if (recording != m_recording || m_voiceover->text().isEmpty()) {
        m_recording = recording;
        m_voiceover->setText(recording ? QStringLiteral("Stop") : QStringLiteral("Voiceover"));
        m_voiceover->setIcon(LucideImage::make(recording ? Lucide::Icon::micOff : Lucide::Icon::mic, 14));
    }
    m_generate->setEnabled(hasPackage && !recording);
    m_newFolder->setEnabled(hasPackage && m_bin.canCreateFolder());
    if (m_progress->isVisibleTo(this) != state.isImportingMedia) {
        m_progress->setVisible(state.isImportingMedia);
        fitActionRow();
    }
    if (m_search->text() != state.mediaSearch)
        m_search->setText(state.mediaSearch);
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(kFilterChips[i].filter == state.mediaFilter);
    const bool grid = editor.app().editorSettings().mediaBinUsesGrid();
    m_gridButton->setChecked(grid);
    m_listButton->setChecked(!grid);
    syncBreadcrumb();
    syncPreview();
}

void MediaBinPanel::fitActionRow()
{
    QWidget* row = m_import->parentWidget();
    const QMargins margins = row->layout()->contentsMargins();
    const int spacing = row->layout()->spacing();
    auto widthWith = [&](bool voiceTitled, bool generateTitled) {
        m_voiceover->setToolButtonStyle(voiceTitled ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        m_generate->setToolButtonStyle(generateTitled ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        const int import = std::max(m_import->sizeHint().width(), m_import->minimumWidth());
        int total = margins.left() + margins.right() + import + m_voiceover->sizeHint().width()
            + m_generate->sizeHint().width() + m_newFolder->width() + 3 * spacing;
        if (m_progress->isVisibleTo(this))
            total += m_progress->width() + spacing;
        return total;
    };
    // Some slack for the style's own button margins.
    const int available = width() - 16;
    if (widthWith(true, true) <= available)
        return;
    if (widthWith(true, false) <= available)
        return;
    widthWith(false, false);
}

void MediaBinPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitActionRow();
    syncPreview();
}

bool MediaBinPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        if (m_bin.editor().state().mediaSearchFocused != focused)
            m_bin.editor().mutate([focused](EditorState& s) { s.mediaSearchFocused = focused; });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_MediaBinPanel.cpp"
