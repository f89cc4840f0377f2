#include "Features/Library/ProjectsPage.h"

#include "App/AppRecordingHandOff.h"
#include "App/AppState.h"
#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/IconTitleButtons.h"
#include "App/DesignSystem/LibraryPageHeader.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Library/LibraryViewState.h"
#include "Features/Library/ProjectCoverThumbs.h"
#include "Features/Library/ProjectGridView.h"
#include "Platform/Desktop/DesktopActions.h"
#include "Services/ProjectsLocationStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace velotrine {

QString ProjectsPage::twoLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Break the first line at a space that fits, elide the rest into the second.
    int cut = 0;
    for (int i = 1; i <= text.size(); ++i) {
        if (metrics.horizontalAdvance(text.left(i)) > width)
            break;
        cut = i;
    }
    const int space = text.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0)
        cut = space + 1;
    return text.left(cut).trimmed() + QLatin1Char('\n')
        + metrics.elidedText(text.mid(cut).trimmed(), Qt::ElideRight, width);
}

ProjectsPage::ProjectsPage(AppState& app, LibraryViewState& view, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_view(view)
{
    setObjectName(QStringLiteral("projectsPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    auto* header = new LibraryPageHeader(tr("Projects"), {}, this);
    m_path = plainLabel({}, VelotrineTheme::systemFont(11, QFont::Normal), &VelotrinePalette::secondaryLabel, this);
    m_path->setObjectName(QStringLiteral("projectsFolderPath"));
    m_path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_path->setMinimumWidth(kPathMinWidth);
    m_path->setMaximumWidth(kPathMaxWidth);
    header->addAction(m_path);

    auto* reveal = new VelotrineSecondaryButton({}, this);
    reveal->setObjectName(QStringLiteral("revealProjectsFolder"));
    reveal->setToolTip(tr("Show the projects folder in the file manager"));
    reveal->setFixedSize(30, 22);
    auto* folderIcon = new LucideIcon(Lucide::Icon::folder, 14, 2, reveal);
    folderIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    folderIcon->setGeometry(QRect(QPoint(0, 0), folderIcon->sizeHint()).translated(8, 4));
    connect(reveal, &QAbstractButton::clicked, this, [] { ProjectsLocationStore::shared().revealInFinder(); });
    header->addAction(reveal);

    auto* choose = new VelotrineSecondaryButton(tr("Choose Folder…"), this);
    choose->setObjectName(QStringLiteral("chooseProjectsFolder"));
    choose->setFont(VelotrineTheme::systemFont(12, QFont::Normal));
    connect(choose, &QAbstractButton::clicked, this, &ProjectsPage::chooseFolder);
    header->addAction(choose);

    VelotrineSecondaryButton* create = IconTitleButtons::secondary(tr("New Project"), Lucide::Icon::plus, this);
    create->setObjectName(QStringLiteral("newProjectButton"));
    connect(create, &QAbstractButton::clicked, this, [this] { m_app.setNewProjectPresented(true); });
    header->addAction(create);

    VelotrineProminentButton* record = IconTitleButtons::prominent(tr("Record"), Lucide::Icon::circle, nullptr, this);
    record->setObjectName(QStringLiteral("recordButton"));
    connect(record, &QAbstractButton::clicked, this, [this] { m_app.recording().presentRecordingBar(); });
    header->addAction(record);
    m_layout->addWidget(header);
    m_layout->addWidget(hairlineRule(this));

    m_grid = new ProjectGridView(this);
    ProjectCoverThumbs::Services covers;
    covers.covers = m_app.services().covers;
    m_covers = new ProjectCoverThumbs(std::move(covers), this);
    connect(m_grid, &ProjectGridView::visibleRowsChanged, m_covers, &ProjectCoverThumbs::setVisibleRows);
    m_grid->setCoverSource([this](const ProjectSummary& row, QSize size) { return m_covers->cover(row, size); });
    connect(m_covers, &ProjectCoverThumbs::coverReady, m_grid, &ProjectGridView::refreshCovers);
    connect(m_grid, &ProjectGridView::openRequested, this,
        [this](const ProjectSummary& row) { m_app.openProject(row.url); });
    connect(m_grid, &ProjectGridView::renameRequested, &m_view, &LibraryViewState::requestRename);
    connect(m_grid, &ProjectGridView::deleteRequested, &m_view, &LibraryViewState::requestDelete);
    connect(m_grid, &ProjectGridView::revealRequested, this,
        [](const ProjectSummary& row) { DesktopActions::instance().revealItem(row.url); });
    m_layout->addWidget(m_grid, 1);

    ProjectsLocationStore& location = ProjectsLocationStore::shared();
    connect(&location, &ProjectsLocationStore::displayPathChanged, this, &ProjectsPage::showPath);
    showPath(location.displayPath());
    connect(&m_app, &AppState::projectsChanged, this, &ProjectsPage::syncContent);
    connect(&m_app, &AppState::libraryLoadFailuresChanged, this, [this] {
        rebuildWarning();
        syncContent();
    });
    rebuildWarning();
    syncContent();
}

QString ProjectsPage::elidedPath(const QString& path, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(path, Qt::ElideMiddle, width);
}

void ProjectsPage::showPath(const QString& path)
{
    m_path->setText(elidedPath(path, m_path->font(), kPathMaxWidth));
    m_path->setToolTip(path);
}

void ProjectsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once: a restored window sends another show.
    if (!std::exchange(m_refreshed, true))
        m_app.refreshLibrary();
}

void ProjectsPage::chooseFolder()
{
    ProjectsLocationStore::shared().chooseFolder();
    m_app.refreshLibrary();
}

void ProjectsPage::rebuildWarning()
{
    delete m_warning;
    m_warning = nullptr;
    const QList<LibraryLoadFailure>& failures = m_app.libraryLoadFailures();
    if (failures.isEmpty())
        return;
    m_warning = new QWidget(this);
    m_warning->setObjectName(QStringLiteral("libraryLoadWarning"));
    m_warning->setAutoFillBackground(true);
    QPalette background = m_warning->palette();
    QColor orange(255, 149, 0);
    background.setColor(QPalette::Window, withOpacity(orange, 0.08));
    m_warning->setPalette(background);
    auto* lines = new QVBoxLayout(m_warning);
    lines->setContentsMargins(24, 10, 24, 10);
    lines->setSpacing(6);
    lines->addWidget(plainLabel(tr("%1 project(s) couldn’t open").arg(QLocale().toString(qsizetype(failures.size()))),
        VelotrineTheme::systemFont(11, QFont::DemiBold), orange.darker(110), m_warning));
    const QFont caption2 = VelotrineTheme::systemFont(10, QFont::Normal);
    // Wide enough for the detail column of the smallest window.
    constexpr int kLineWidth = 900;
    for (const LibraryLoadFailure& failure : failures) {
        const QString text = QStringLiteral("• %1 — %2").arg(failure.name, failure.reason);
        QLabel* line
            = plainLabel(twoLines(text, caption2, kLineWidth), caption2, &VelotrinePalette::secondaryLabel, m_warning);
        line->setObjectName(QStringLiteral("libraryLoadFailure"));
        line->setToolTip(text);
        lines->addWidget(line);
    }
    lines->addWidget(plainLabel(
        tr("They’re still in the projects folder. Update Zephyrcut or use Show in File Manager to inspect them."),
        caption2, &VelotrinePalette::tertiaryLabel, m_warning));
    m_layout->insertWidget(2, m_warning);
}

void ProjectsPage::syncContent()
{
    const bool hasRows = !m_app.projects().isEmpty();
    m_grid->setRows(m_app.projects());
    m_grid->setVisible(hasRows);
    delete m_empty;
    m_empty = nullptr;
    if (hasRows)
        return;
    const bool failed = !m_app.libraryLoadFailures().isEmpty();
    m_empty = new EmptyStateView(
        failed ? tr("No readable projects") : tr("Create or record your first project"),
        failed ? tr("Packages exist on disk but couldn’t be opened. Check the warning above, or choose the correct "
                    "projects folder.")
               : tr("New Project opens a blank canvas you can import video into. Record captures a screen or a "
                    "window."),
        tr("New Project"), [this] { m_app.setNewProjectPresented(true); }, this);
    m_layout->addWidget(m_empty, 1);
}

} // namespace velotrine

#include "moc_ProjectsPage.cpp"
