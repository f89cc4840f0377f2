#include "App/AppLibrary.h"

#include "App/AppLogging.h"
#include "App/AppState.h"
#include "App/AwaitOutcome.h"
#include "App/ProjectLibraryScan.h"
#include "App/ProjectPackageNames.h"
#include "App/Services/ProjectCoverService.h"
#include "App/UserErrorText.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace velotrine {

using ProjectPackageNames::existsOnDisk;
using ProjectPackageNames::packageFolder;

namespace {

void sortNewestFirst(QList<ProjectSummary>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
        [](const ProjectSummary& a, const ProjectSummary& b) { return a.modifiedAt > b.modifiedAt; });
}

double shownDuration(const VelotrineProject& project) { return std::max(0.0, project.timeline.duration().seconds); }

} // namespace

AppLibrary::AppLibrary(AppState& state, const AppState::Services& services)
    : m_state(state)
    , m_services(services)
{
}

AppLibrary::~AppLibrary() = default;

QCoro::Task<> AppLibrary::refreshLibrary()
{
    QPointer<AppState> self(&m_state);
    if (m_isListingLibrary) {
        QFuture<void> served;
        {
            // Only the library holds the promise: when it goes away first (with its state), the
            // promise is cancelled, and so finished, and this request ends.
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            served = promise->future();
            m_libraryRefreshWaiters.append(std::move(promise));
        }
        co_await served;
        co_return;
    }
    m_isListingLibrary = true;
    QList<std::shared_ptr<QPromise<void>>> serving;
    for (;;) {
        co_await listLibrary();
        if (!self)
            co_return;
        for (const std::shared_ptr<QPromise<void>>& waiter : std::as_const(serving))
            waiter->finish();
        if (m_libraryRefreshWaiters.isEmpty())
            break;
        // Everything asked during that listing is served by this one.
        serving = std::exchange(m_libraryRefreshWaiters, {});
    }
    m_isListingLibrary = false;
}

QCoro::Task<> AppLibrary::listLibrary()
{
    QPointer<AppState> self(&m_state);
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const AwaitOutcome<QString> resolved = co_await outcomeOf(store->defaultProjectsDirectory());
    if (!self)
        co_return;
    const QString folder = resolved.value.value_or(QString());
    std::optional<QString> failure = resolved.failure;
    if (m_services.setProjectsDisplayPath)
        m_services.setProjectsDisplayPath(failure ? QStringLiteral("(unavailable)") : folder);
    QStringList packages;
    if (!failure) {
        try {
            packages = ProjectLibraryScan::listPackages(folder);
        } catch (const std::exception& error) {
            failure = userErrorText(error);
        }
    }
    if (failure) {
        m_state.setErrorMessage(*failure);
        m_state.setLibraryLoadFailures({});
        co_return;
    }
    // The store reads them one after another; asking for all at once spares a turn of the
    // event loop between two packages.
    QList<QFuture<VelotrineProject>> loads;
    for (const QString& package : packages)
        loads.append(store->load(package));
    QList<ProjectSummary> rows;
    QList<LibraryLoadFailure> failures;
    for (qsizetype index = 0; index < packages.size(); ++index) {
        const QString& package = packages.at(index);
        const AwaitOutcome<VelotrineProject> loaded = co_await outcomeOf(loads[index]);
        if (!self)
            co_return;
        const std::optional<VelotrineProject>& project = loaded.value;
        const QString reason = loaded.failure.value_or(QString());
        const QString name = QFileInfo(package).fileName();
        if (!project) {
            qCWarning(lcAppState).noquote() << QStringLiteral("[Velotrine] Skipping project %1: %2").arg(name, reason);
            failures.append({ name, reason });
            continue;
        }
        ProjectSummary row { package, project->metadata.title, project->metadata.modifiedAt, false,
            ProjectLibraryScan::packageByteCount(package), shownDuration(*project) };
        row.hasCover = packageHasCover(package);
        if (!row.hasCover)
            startCoverJob(package, *project);
        rows.append(std::move(row));
    }
    sortNewestFirst(rows);
    m_state.setProjects(std::move(rows));
    m_state.setLibraryLoadFailures(std::move(failures));
}

bool AppLibrary::packageHasCover(const QString& packageURL) const
{
    if (m_services.covers)
        return m_services.covers->loadThumbnail(packageURL).has_value();
    // Without the cover service a cover written by the recording still counts.
    const std::optional<QString> cover = app::coverFilePath(packageURL);
    return cover && QImageReader(*cover).canRead();
}

void AppLibrary::startCoverJob(const QString& packageURL, const VelotrineProject& project)
{
    if (!m_services.covers)
        return;
    // A project with nothing to draw stays without a cover: every refresh would fail again.
    const QDateTime tried = project.metadata.modifiedAt;
    if (const auto failed = m_coverFailures.constFind(packageURL); failed != m_coverFailures.cend() && *failed == tried)
        return;
    [](QPointer<AppState> self, AppLibrary* library, QString package, QDateTime tried,
        QFuture<QString> job) -> QCoro::Task<> {
        const AwaitOutcome<QString> made = co_await outcomeOf(job);
        if (!self)
            co_return;
        if (made.failure) {
            library->m_coverFailures.insert(package, tried);
            qCWarning(lcAppState).noquote() << QStringLiteral("[Velotrine] Cover failed for %1: %2")
                                                   .arg(QFileInfo(package).fileName(), *made.failure);
            co_return;
        }
        library->m_coverFailures.remove(package);
        // A package deleted while its cover was made is gone for good.
        if (existsOnDisk(package))
            library->refreshLibraryCoversOnly();
    }(&m_state, this, packageURL, tried,
                                  m_services.covers->ensureCover(packageURL, project, AppState::kCoverMaxPixelSize));
}

void AppLibrary::refreshLibraryCoversOnly()
{
    if (!m_services.covers)
        return;
    QList<ProjectSummary> rows = m_state.m_projects;
    for (ProjectSummary& row : rows) {
        const std::optional<QString> file = app::coverFilePath(row.url);
        const std::optional<QImage> cover
            = file && QFileInfo::exists(*file) ? m_services.covers->loadThumbnail(row.url) : std::nullopt;
        row.hasCover = cover && !m_services.covers->isBlankish(*cover);
    }
    m_state.setProjects(std::move(rows));
}

void AppLibrary::touchOpenProjectLibraryRow(const QString& packageURL, const VelotrineProject& project)
{
    const QString folder = packageFolder(packageURL);
    const auto found = std::find_if(m_state.m_projects.cbegin(), m_state.m_projects.cend(),
        [&](const ProjectSummary& row) { return packageFolder(row.url) == folder; });
    if (found == m_state.m_projects.cend()) {
        refreshLibrary();
        return;
    }
    const qsizetype index = found - m_state.m_projects.cbegin();
    QList<ProjectSummary> rows = m_state.m_projects;
    ProjectSummary& row = rows[index];
    row.title = project.metadata.title;
    row.modifiedAt = project.metadata.modifiedAt;
    row.durationSeconds = shownDuration(project);
    row.hasCover = packageHasCover(packageURL);
    row.byteCount = ProjectLibraryScan::packageByteCount(packageURL);
    if (index != 0)
        sortNewestFirst(rows);
    m_state.setProjects(std::move(rows));
}

} // namespace velotrine
