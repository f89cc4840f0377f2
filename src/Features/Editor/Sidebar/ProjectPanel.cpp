#include "Features/Editor/Sidebar/ProjectPanel.h"

#include "App/AppState.h"
#include "App/DesignSystem/GlyphHitButton.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Sidebar/ProjectCoverEditor.h"
#include "Features/Editor/Sidebar/ProjectPanelText.h"
#include "Platform/Desktop/DesktopActions.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velotrine {

namespace {

const QString kRename = QStringLiteral("Rename\u2026");
const QString kCopyName = QStringLiteral("Copy Name");
const QString kReveal = QStringLiteral("Show in File Manager");
const QString kDelete = QStringLiteral("Delete Project\u2026");

QFont captionFont() { return VelotrineTheme::systemFont(11, QFont::Normal); }

// A push button of the small control size: as wide as its title, so the name field keeps the
// rest of its row.
QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setFont(captionFont());
    button->setFixedSize(button->fontMetrics().horizontalAdvance(title) + 20, 24);
    return button;
}

// A 32×32 glyph button in the secondary tone of the title row.
GlyphHitButton* projectGlyphButton(Lucide::Icon icon, const QString& tooltip, QWidget* parent)
{
    auto* button = new GlyphHitButton(icon, 13, 2.2, tooltip, parent);
    button->setFixedSize(32, 32);
    button->setPrimaryTone(0.72);
    return button;
}

} // namespace

std::optional<QString> ProjectPanel::defaultBuildNumber()
{
#ifdef VELOTRINE_BUILD_NUMBER
    const QString number = QStringLiteral(VELOTRINE_BUILD_NUMBER);
    if (!number.isEmpty())
        return number;
#endif
    return std::nullopt;
}

ProjectPanel::ProjectPanel(AppState& state, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_hooks(std::move(hooks))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_empty = plainLabel(QStringLiteral("No project open"), font(), &VelotrinePalette::secondaryLabel, this);
    m_empty->setContentsMargins(12, 12, 12, 12);
    outer->addWidget(m_empty);

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildNameSection());
    column->addWidget(hairlineRule(m_content));
    m_cover = new ProjectCoverEditor(
        { [this] { useCurrentFrameAsCover(); },
            [this] { QTimer::singleShot(0, &m_state, [state = &m_state] { state->updateCover(ProjectCover {}); }); },
            [this] { QTimer::singleShot(0, &m_state, [state = &m_state] { state->importCustomCover(); }); } },
        m_content);
    auto* coverBox = new QWidget(m_content);
    auto* coverLayout = new QVBoxLayout(coverBox);
    coverLayout->setContentsMargins(12, 4, 12, 0);
    coverLayout->addWidget(m_cover);
    column->addWidget(coverBox);
    column->addWidget(hairlineRule(m_content));
    column->addWidget(buildDetails());
    column->addWidget(hairlineRule(m_content));
    column->addWidget(buildFileSection());
    outer->addWidget(m_content);
    outer->addStretch(1);

    connect(&m_state, &AppState::currentProjectChanged, this, &ProjectPanel::sync);
    connect(&m_state, &AppState::currentPackageURLChanged, this, &ProjectPanel::sync);
    connect(&m_state, &AppState::coverRevisionChanged, this, &ProjectPanel::sync);
    sync();
}

QWidget* ProjectPanel::buildNameSection()
{
    auto* section = new QWidget(m_content);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(12, 4, 12, 0);
    column->setSpacing(6);
    column->addWidget(plainLabel(QStringLiteral("Name"), captionFont(), &VelotrinePalette::secondaryLabel, section));

    m_nameRows = new QStackedWidget(section);
    auto* showing = new QWidget(m_nameRows);
    auto* titleRow = new QHBoxLayout(showing);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    m_title = plainLabel(
        QString(), VelotrineTheme::systemFont(13, QFont::Medium), &VelotrinePalette::primaryLabel, showing);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->installEventFilter(this);
    titleRow->addWidget(m_title, 1);
    auto* rename = projectGlyphButton(Lucide::Icon::pencil, QStringLiteral("Rename"), showing);
    connect(rename, &QAbstractButton::clicked, this, &ProjectPanel::beginTitleEdit);
    titleRow->addWidget(rename);
    auto* remove = projectGlyphButton(Lucide::Icon::trash2, QStringLiteral("Delete project"), showing);
    connect(remove, &QAbstractButton::clicked, this, [this] {
        if (m_hooks.requestDeleteProject)
            m_hooks.requestDeleteProject();
    });
    titleRow->addWidget(remove);
    m_nameRows->addWidget(showing);

    auto* editing = new QWidget(m_nameRows);
    auto* fieldRow = new QHBoxLayout(editing);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->setSpacing(6);
    m_field = new QLineEdit(editing);
    m_field->setPlaceholderText(QStringLiteral("Project name"));
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft = text; });
    connect(m_field, &QLineEdit::returnPressed, this, &ProjectPanel::commitTitleEdit);
    fieldRow->addWidget(m_field, 1);
    m_save = smallButton(QStringLiteral("Save"), editing);
    m_save->setDefault(true);
    connect(m_save, &QPushButton::clicked, this, &ProjectPanel::commitTitleEdit);
    fieldRow->addWidget(m_save);
    auto* cancel = smallButton(QStringLiteral("Cancel"), editing);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ProjectPanel::cancelTitleEdit);
    fieldRow->addWidget(cancel);
    m_nameRows->addWidget(editing);
    m_nameRows->setFixedHeight(32);
    column->addWidget(m_nameRows);
    return section;
}

QWidget* ProjectPanel::buildDetails()
{
    auto* section = new QWidget(m_content);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);
    for (const char* label : { "Capture", "Canvas", "Duration", "Zooms", "Clips" }) {
        auto* row = new QHBoxLayout();
        row->addWidget(
            plainLabel(QString::fromLatin1(label), captionFont(), &VelotrinePalette::secondaryLabel, section));
        row->addStretch(1);
        QFont digits = VelotrineTheme::systemFont(11, QFont::Normal, true);
        QLabel* value = plainLabel(QString(), digits, &VelotrinePalette::primaryLabel, section);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setWordWrap(true);
        value->setMaximumHeight(2 * value->fontMetrics().lineSpacing() + 2);
        row->addWidget(value);
        column->addLayout(row);
        m_details.append({ QString::fromLatin1(label), value });
    }
    return section;
}

QWidget* ProjectPanel::buildFileSection()
{
    m_fileSection = new QWidget(m_content);
    auto* column = new QVBoxLayout(m_fileSection);
    column->setContentsMargins(12, 4, 12, 0);
    column->setSpacing(4);
    column->addWidget(
        plainLabel(QStringLiteral("File"), captionFont(), &VelotrinePalette::secondaryLabel, m_fileSection));
    m_fileName = plainLabel(
        QString(), VelotrineTheme::systemFont(11, QFont::Normal, true), &VelotrinePalette::primaryLabel, m_fileSection);
    m_fileName->setWordWrap(true);
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileName->setMaximumHeight(2 * m_fileName->fontMetrics().lineSpacing() + 2);
    column->addWidget(m_fileName);
    auto* reveal = new QPushButton(kReveal, m_fileSection);
    reveal->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(reveal, &QPushButton::clicked, this, &ProjectPanel::revealPackage);
    column->addWidget(reveal);
    if (m_hooks.buildNumber) {
        m_build = plainLabel(QStringLiteral("Build ") + *m_hooks.buildNumber, m_fileSection);
        m_build->setFont(VelotrineTheme::systemFont(10, QFont::Normal));
        followLabelColor(m_build, [] {
            const QColor tertiary = VelotrineChromeContext::palette().tertiaryLabel;
            return withOpacity(tertiary, tertiary.alphaF() * 0.7);
        });
        column->addWidget(m_build);
    }
    return m_fileSection;
}

QLabel* ProjectPanel::detailValue(const QString& label) const
{
    for (const auto& [name, value] : m_details) {
        if (name == label)
            return value;
    }
    return nullptr;
}

void ProjectPanel::sync()
{
    const auto& project = m_state.currentProject();
    m_empty->setVisible(!project);
    m_content->setVisible(project.has_value());
    if (!project)
        return;
    m_cover->setInputs(m_state.currentPackageURL(), project->cover, int(m_state.coverRevision()));
    showTitle();
    m_title->setToolTip(project->metadata.title);
    detailValue(QStringLiteral("Capture"))
        ->setText(ProjectPanelText::sizeText(project->metadata.captureWidth, project->metadata.captureHeight));
    detailValue(QStringLiteral("Canvas"))
        ->setText(ProjectPanelText::sizeText(project->canvas.width, project->canvas.height));
    detailValue(QStringLiteral("Duration"))
        ->setText(ProjectPanelText::durationText(project->timeline.duration().seconds));
    detailValue(QStringLiteral("Zooms"))->setText(QString::number(project->timeline.zooms.size()));
    detailValue(QStringLiteral("Clips"))->setText(ProjectPanelText::clipSummary(project->timeline.clips));
    const auto& package = m_state.currentPackageURL();
    m_fileSection->setVisible(package.has_value());
    if (package)
        m_fileName->setText(QFileInfo(*package).fileName());
}

void ProjectPanel::showTitle()
{
    // One line in the width the row leaves it: a longer name ends in an ellipsis.
    const auto& project = m_state.currentProject();
    const QString title = project ? project->metadata.title : QString();
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, m_title->width()));
}

void ProjectPanel::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    m_nameRows->setCurrentIndex(editing ? 1 : 0);
    emit editingTitleChanged(editing);
}

void ProjectPanel::beginTitleEdit()
{
    if (m_hooks.stopPlayback)
        m_hooks.stopPlayback();
    const auto& project = m_state.currentProject();
    m_draft = project ? project->metadata.title : QString();
    m_field->setText(m_draft);
    setEditing(true);
    if (m_hooks.openProjectPanel)
        m_hooks.openProjectPanel();
    if (m_hooks.setEditorFocused)
        m_hooks.setEditorFocused(false);
    m_field->setFocus(Qt::OtherFocusReason);
    // All of it selected, scrolled to its start: a name wider than the field shows how it begins.
    m_field->setSelection(int(m_draft.size()), -int(m_draft.size()));
}

void ProjectPanel::commitTitleEdit()
{
    if (!m_editing)
        return;
    const QString draft = m_draft;
    setEditing(false);
    m_field->clearFocus();
    if (m_hooks.setEditorFocused)
        m_hooks.setEditorFocused(true);
    // The package is read when the rename starts; the panel neither trims nor checks the text.
    QTimer::singleShot(0, &m_state, [state = &m_state, draft] {
        if (const auto package = state->currentPackageURL())
            state->renameProject(*package, draft);
    });
}

void ProjectPanel::cancelTitleEdit()
{
    setEditing(false);
    m_field->clearFocus();
    const auto& project = m_state.currentProject();
    m_draft = project ? project->metadata.title : QString();
    m_field->setText(m_draft);
    if (m_hooks.setEditorFocused)
        m_hooks.setEditorFocused(true);
}

void ProjectPanel::endTitleEditing()
{
    setEditing(false);
    m_field->clearFocus();
}

void ProjectPanel::copyName() const
{
    const auto& project = m_state.currentProject();
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(project ? project->metadata.title : QString());
}

void ProjectPanel::revealPackage() const
{
    if (const auto& package = m_state.currentPackageURL())
        DesktopActions::instance().revealItem(*package);
}

void ProjectPanel::useCurrentFrameAsCover()
{
    // Read now: the editor that owns the playhead may be gone when the task runs.
    const double playhead = m_hooks.playheadSeconds ? m_hooks.playheadSeconds() : 0;
    QTimer::singleShot(0, &m_state, [state = &m_state, playhead] {
        ProjectCover cover;
        cover.source = ProjectCover::Source::frame;
        cover.frameTime = std::isfinite(playhead) && playhead >= 0 ? playhead : 0;
        state->updateCover(cover);
    });
}

QStringList ProjectPanel::contextMenuTitles() const
{
    QStringList titles { kRename, kCopyName };
    if (m_state.currentPackageURL())
        titles << kReveal;
    titles << QString() << kDelete;
    return titles;
}

void ProjectPanel::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_state.currentProject()
        || !m_nameRows->geometry().contains(m_nameRows->parentWidget()->mapFrom(this, event->pos()))) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    menu.addAction(kRename, this, &ProjectPanel::beginTitleEdit);
    menu.addAction(kCopyName, this, &ProjectPanel::copyName);
    if (m_state.currentPackageURL())
        menu.addAction(kReveal, this, &ProjectPanel::revealPackage);
    menu.addSeparator();
    menu.addAction(kDelete, this, [this] {
        if (m_hooks.requestDeleteProject)
            m_hooks.requestDeleteProject();
    });
    menu.exec(event->globalPos());
}

bool ProjectPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        showTitle();
    if (watched == m_title
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            beginTitleEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_ProjectPanel.cpp"
