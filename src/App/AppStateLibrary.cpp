// The project library and the package lifecycle of the application state: listing, create,
// open, save, rename, delete and the cover.
#include "App/AppState.h"

#include "App/AppLogging.h"
#include "App/AwaitOutcome.h"
#include "App/ProjectLibraryScan.h"
#include "App/ProjectPackageNames.h"
#include "App/Services/ProjectCoverService.h"
#include "App/UserErrorText.h"
#include "Core/Commands/EditPostProcessing.h"
#include "Core/Commands/SetCoverCommand.h"
#include "Core/Persistence/PackageContentsCopy.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Render/Frame/FrameCaches.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

#include <algorithm>

namespace velotrine {

using ProjectPackageNames::existsOnDisk;
using ProjectPackageNames::packageFolder;

namespace {

constexpr int kMaxFlushPasses = 4;

void sortNewestFirst(QList<ProjectSummary>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
        [](const ProjectSummary& a, const ProjectSummary& b) { return a.modifiedAt > b.modifiedAt; });
}

double shownDuration(const VelotrineProject& project) { return std::max(0.0, project.timeline.duration().seconds); }

} // namespace

bool AppState::isOpen(const QString& folder, std::uint64_t generation) const
{
    return m_currentProject && m_currentPackageURL && *m_currentPackageURL == folder
        && m_openProjectGeneration == generation;
}

QCoro::Task<> AppState::refreshLibrary()
{
    QPointer<AppState> self(this);
    if (m_isListingLibrary) {
        QFuture<void> served;
        {
            // Only the state holds the promise: when it goes away first, the promise is
            // cancelled, and so finished, and this request ends.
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

QCoro::Task<> AppState::listLibrary()
{
    QPointer<AppState> self(this);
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
        setErrorMessage(*failure);
        setLibraryLoadFailures({});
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
    setProjects(std::move(rows));
    setLibraryLoadFailures(std::move(failures));
}

bool AppState::packageHasCover(const QString& packageURL) const
{
    if (m_services.covers)
        return m_services.covers->loadThumbnail(packageURL).has_value();
    // Without the cover service a cover written by the recording still counts.
    const std::optional<QString> cover = app::coverFilePath(packageURL);
    return cover && QImageReader(*cover).canRead();
}

void AppState::startCoverJob(const QString& packageURL, const VelotrineProject& project)
{
    if (!m_services.covers)
        return;
    // A project with nothing to draw stays without a cover: every refresh would fail again.
    const QDateTime tried = project.metadata.modifiedAt;
    if (const auto failed = m_coverFailures.constFind(packageURL); failed != m_coverFailures.cend() && *failed == tried)
        return;
    [](QPointer<AppState> self, QString package, QDateTime tried, QFuture<QString> job) -> QCoro::Task<> {
        const AwaitOutcome<QString> made = co_await outcomeOf(job);
        if (!self)
            co_return;
        if (made.failure) {
            self->m_coverFailures.insert(package, tried);
            qCWarning(lcAppState).noquote() << QStringLiteral("[Velotrine] Cover failed for %1: %2")
                                                   .arg(QFileInfo(package).fileName(), *made.failure);
            co_return;
        }
        self->m_coverFailures.remove(package);
        // A package deleted while its cover was made is gone for good.
        if (existsOnDisk(package))
            self->refreshLibraryCoversOnly();
    }(this, packageURL, tried, m_services.covers->ensureCover(packageURL, project, kCoverMaxPixelSize));
}

void AppState::refreshLibraryCoversOnly()
{
    if (!m_services.covers)
        return;
    QList<ProjectSummary> rows = m_projects;
    for (ProjectSummary& row : rows) {
        const std::optional<QString> file = app::coverFilePath(row.url);
        const std::optional<QImage> cover
            = file && QFileInfo::exists(*file) ? m_services.covers->loadThumbnail(row.url) : std::nullopt;
        row.hasCover = cover && !m_services.covers->isBlankish(*cover);
    }
    setProjects(std::move(rows));
}

void AppState::touchOpenProjectLibraryRow(const QString& packageURL, const VelotrineProject& project)
{
    const QString folder = packageFolder(packageURL);
    const auto found = std::find_if(m_projects.cbegin(), m_projects.cend(),
        [&](const ProjectSummary& row) { return packageFolder(row.url) == folder; });
    if (found == m_projects.cend()) {
        refreshLibrary();
        return;
    }
    const qsizetype index = found - m_projects.cbegin();
    QList<ProjectSummary> rows = m_projects;
    ProjectSummary& row = rows[index];
    row.title = project.metadata.title;
    row.modifiedAt = project.metadata.modifiedAt;
    row.durationSeconds = shownDuration(project);
    row.hasCover = packageHasCover(packageURL);
    row.byteCount = ProjectLibraryScan::packageByteCount(packageURL);
    if (index != 0)
        sortNewestFirst(rows);
    setProjects(std::move(rows));
}

QCoro::Task<> AppState::createBlankProject(NewProjectRequest newProject)
{
    QPointer<AppState> self(this);
    const std::uint64_t request = ++m_openRequest;
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const AwaitOutcome<QString> folder = co_await outcomeOf(store->defaultProjectsDirectory());
    if (!self)
        co_return;
    if (folder.failure) {
        setErrorMessage(*folder.failure);
        co_return;
    }
    const VelotrineProject project
        = VelotrineProject::newBlank(newProject.title, newProject.width, newProject.height, newProject.durationSeconds);
    const AwaitOutcome<QString> created = co_await outcomeOf(
        store->createPackage(ProjectPackageNames::uniquePackagePath(newProject.title, *folder.value), project));
    if (!self)
        co_return;
    if (created.failure) {
        setErrorMessage(*created.failure);
        co_return;
    }
    const QString made = *created.value;
    if (request == m_openRequest) {
        // An open project that cannot be written stays open: replacing it would lose it.
        const bool flushed = co_await flushOpenProject();
        if (!self)
            co_return;
        if (flushed && request == m_openRequest)
            installOpenedProject(made, project);
    }
    co_await refreshLibrary();
}

QCoro::Task<> AppState::openProject(QString packageURL)
{
    QPointer<AppState> self(this);
    const std::uint64_t request = ++m_openRequest;
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const QString folder = packageFolder(packageURL);
    ExportFrameRenderer::clearReadFrameCaches();
    AwaitOutcome<VelotrineProject> loaded = co_await outcomeOf(store->load(folder));
    if (!self)
        co_return;
    if (loaded.failure) {
        setErrorMessage(*loaded.failure);
        co_return;
    }
    if (request != m_openRequest)
        co_return;
    std::optional<VelotrineProject>& project = loaded.value;
    if (m_services.repairMedia && m_services.repairMedia(*project, folder)) {
        const std::optional<QString> failure = co_await failureOf(store->save(*project, folder));
        if (!self)
            co_return;
        if (failure) {
            setErrorMessage(*failure);
            co_return;
        }
        if (request != m_openRequest)
            co_return;
    }
    EditPostProcessing::normalizeZoomOverlaps(*project);
    TimelineClipLaneResolver::resolveOverlaps(*project, {});
    const bool flushed = co_await flushOpenProject();
    if (!self || !flushed || request != m_openRequest)
        co_return;
    installOpenedProject(folder, std::move(*project));
    // Not awaited: the editor is usable while the automation runs.
    runPostOpenAutomation();
}

void AppState::installOpenedProject(const QString& packageURL, VelotrineProject project)
{
    interruptLiveEdit();
    m_interruptedLiveEdit.reset();
    ++m_openProjectGeneration;
    // Commands find their targets by id: one recorded on the previous project must never
    // be undone on this one.
    m_commandStack.clearHistory();
    setSaveFailurePackage(std::nullopt);
    setCurrentPackageURL(packageFolder(packageURL));
    setCurrentProject(std::move(project));
    setRoute(AppRoute::editor);
    scheduleAutosave();
    syncPackageMediaWatcher();
}

void AppState::closeOpenProject()
{
    interruptLiveEdit();
    m_interruptedLiveEdit.reset();
    m_autosaveTimer.stop();
    ++m_openProjectGeneration;
    m_commandStack.clearHistory();
    setSaveFailurePackage(std::nullopt);
    setCurrentProject(std::nullopt);
    setCurrentPackageURL(std::nullopt);
    setRoute(AppRoute::library);
    syncPackageMediaWatcher();
}

QCoro::Task<bool> AppState::flushOpenProject()
{
    QPointer<AppState> self(this);
    // What the user still holds (a drag, a delayed typed value) is recorded before the write.
    flushPendingEdits();
    interruptLiveEdit();
    // A project whose last save failed holds edits that are nowhere else: it is written
    // again, with or without a pending autosave.
    bool unsaved = m_saveFailurePackage.has_value();
    // Edits that arrive while the write runs restart the autosave: write again for them.
    for (int pass = 0; pass < kMaxFlushPasses && self && m_currentProject && (unsaved || m_autosaveTimer.isActive());
         ++pass) {
        m_autosaveTimer.stop();
        if (!co_await writeOpenProject())
            co_return false;
        unsaved = false;
    }
    co_return true;
}

QCoro::Task<> AppState::saveCurrent() { co_await writeOpenProject(); }

QCoro::Task<bool> AppState::trySaveCurrent() { co_return co_await writeOpenProject(); }

QCoro::Task<bool> AppState::writeOpenProject()
{
    QPointer<AppState> self(this);
    // A save writes what the history holds: a drag or a delayed typed value is recorded first
    // (the autosave itself waits for a drag's end instead of coming here).
    flushPendingEdits();
    interruptLiveEdit();
    if (!m_currentProject || !m_currentPackageURL)
        co_return true;
    const QString folder = packageFolder(*m_currentPackageURL);
    // Never made again here: a package deleted or unmounted while open is gone, and a
    // skeleton with only project.json would hide that its media went with it.
    if (!existsOnDisk(folder)) {
        reportSaveFailure(folder, tr("Its package folder is no longer there."));
        co_return false;
    }
    const std::uint64_t generation = m_openProjectGeneration;
    const VelotrineProject saving = *m_currentProject;
    VelotrineProject copy = saving;
    // Whole seconds, as project.json keeps them, so the open project and its row carry the
    // date that a reload reads.
    copy.metadata.modifiedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    std::optional<QString> failure;
    bool missing = false;
    try {
        co_await m_services.packageStore->save(copy, folder);
    } catch (const std::exception& error) {
        failure = userErrorText(error);
        missing = isFileNotFound(error);
    }
    if (!self)
        co_return false;
    if (failure) {
        // A project opened meanwhile is not the one that failed; the failed one was written
        // by the flush before it opened, or it would not have.
        if (isOpen(folder, generation))
            reportSaveFailure(
                folder, missing || !existsOnDisk(folder) ? tr("Its package folder is no longer there.") : *failure);
        co_return false;
    }
    if (!isOpen(folder, generation))
        co_return true;
    setSaveFailurePackage(std::nullopt);
    // An edit made during the write stays; its own autosave writes it.
    if (*m_currentProject == saving)
        setCurrentProject(copy);
    touchOpenProjectLibraryRow(folder, copy);
    co_return true;
}

void AppState::reportSaveFailure(const QString& folder, const QString& reason)
{
    setSaveFailurePackage(folder);
    qCWarning(lcAppState).noquote() << QStringLiteral("[Velotrine] Could not save %1: %2").arg(folder, reason);
    setErrorMessage(tr("The project could not be saved to “%1”.").arg(QDir::toNativeSeparators(folder))
        + QStringLiteral("\n\n") + reason + QStringLiteral("\n\n")
        + tr("Your edits are kept in the editor. Choose Save As… to write them to a new package."));
}

QCoro::Task<bool> AppState::saveCurrentAs(QString packageURL)
{
    QPointer<AppState> self(this);
    flushPendingEdits();
    interruptLiveEdit();
    if (!m_currentProject || !m_currentPackageURL || packageURL.trimmed().isEmpty())
        co_return false;
    QString target = QDir::cleanPath(QFileInfo(packageURL).absoluteFilePath());
    const QString extension = QLatin1Char('.') + QLatin1String(ProjectPackageStore::packageExtension);
    if (!target.endsWith(extension, Qt::CaseInsensitive))
        target += extension;
    const QString source = packageFolder(*m_currentPackageURL);
    const auto refuse = [this, &target](const QString& reason) {
        setErrorMessage(tr("The project could not be saved to “%1”.").arg(QDir::toNativeSeparators(target))
            + QStringLiteral("\n\n") + reason);
    };
    if (target.startsWith(source + QLatin1Char('/'))) {
        refuse(tr("Choose a place outside the project’s own package."));
        co_return false;
    }
    const std::uint64_t generation = m_openProjectGeneration;
    m_autosaveTimer.stop();
    const VelotrineProject saving = *m_currentProject;
    VelotrineProject copy = saving;
    copy.metadata.modifiedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    copy.metadata.title = ProjectPackageNames::titleAfterSaveAs(copy.metadata.title, source, target);
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const AwaitOutcome<QString> created = co_await outcomeOf(store->createPackage(target, copy));
    if (!self)
        co_return false;
    if (created.failure) {
        refuse(*created.failure);
        if (isOpen(source, generation) && *m_currentProject != saving)
            scheduleAutosave();
        co_return false;
    }
    const QString made = *created.value;
    if (QFileInfo(source).isDir()) {
        // A named future: GCC 12 destroyed the capturing lambda twice when it was a temporary
        // of the co_await's own expression, and the heap with it.
        QFuture<void> copying
            = runKeepingErrors(nullptr, [source, made] { PackageContentsCopy::copyInto(source, made); });
        const std::optional<QString> copyFailure = co_await failureOf(std::move(copying));
        if (!self)
            co_return false;
        if (copyFailure) {
            // Half a package would open with missing media: none is left instead.
            co_await failureOf(store->removePackage(made));
            if (!self)
                co_return false;
            refuse(*copyFailure);
            if (isOpen(source, generation) && *m_currentProject != saving)
                scheduleAutosave();
            co_return false;
        }
    }
    const bool moved = isOpen(source, generation);
    if (moved) {
        setSaveFailurePackage(std::nullopt);
        setCurrentPackageURL(made);
        // An edit made during the copy stays; its autosave writes it to the new package.
        if (*m_currentProject == saving)
            setCurrentProject(copy);
        else
            scheduleAutosave();
        syncPackageMediaWatcher();
    }
    co_await refreshLibrary();
    co_return moved;
}

QCoro::Task<> AppState::renameProject(QString packageURL, QString title)
{
    QPointer<AppState> self(this);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return;
    const QString folder = packageFolder(packageURL);
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    std::optional<QString> failure;
    if (m_currentProject && m_currentPackageURL == folder) {
        // The open project keeps its unsaved edits: the title goes in memory, the whole
        // project is written, and only then does the folder move.
        const std::uint64_t generation = m_openProjectGeneration;
        VelotrineProject renamed = *m_currentProject;
        renamed.metadata.title = trimmed;
        setCurrentProject(std::move(renamed));
        m_autosaveTimer.stop();
        const bool saved = co_await writeOpenProject();
        if (!self)
            co_return;
        if (!saved || !isOpen(folder, generation)) {
            if (isOpen(folder, generation))
                scheduleAutosave();
            co_return;
        }
        QString moved;
        try {
            moved = ProjectPackageNames::renamePackageIfNeeded(folder, trimmed);
        } catch (const std::exception& error) {
            failure = userErrorText(error);
        }
        if (failure) {
            setErrorMessage(*failure);
            scheduleAutosave();
            co_return;
        }
        setCurrentPackageURL(moved);
        syncPackageMediaWatcher();
        scheduleAutosave();
    } else {
        std::optional<VelotrineProject> project;
        try {
            project = co_await store->load(folder);
            project->metadata.title = trimmed;
            project->metadata.modifiedAt = QDateTime::currentDateTimeUtc();
            co_await store->save(*project, folder);
        } catch (const std::exception& error) {
            failure = userErrorText(error);
        }
        if (!self)
            co_return;
        if (!failure) {
            try {
                ProjectPackageNames::renamePackageIfNeeded(folder, trimmed);
            } catch (const std::exception& error) {
                failure = userErrorText(error);
            }
        }
        if (failure) {
            setErrorMessage(*failure);
            co_return;
        }
    }
    co_await refreshLibrary();
}

QCoro::Task<> AppState::deleteProject(QString packageURL)
{
    QPointer<AppState> self(this);
    const QString folder = packageFolder(packageURL);
    if (m_currentPackageURL && packageFolder(*m_currentPackageURL) == folder)
        closeOpenProject();
    if (existsOnDisk(folder)) {
        std::optional<QString> failure;
        try {
            co_await m_services.packageStore->removePackage(folder);
        } catch (const std::exception& error) {
            if (!isFileNotFound(error))
                failure = userErrorText(error);
        }
        if (!self)
            co_return;
        if (failure) {
            setErrorMessage(*failure);
            co_return;
        }
    }
    co_await refreshLibrary();
}

QCoro::Task<> AppState::deleteCurrentProject()
{
    QPointer<AppState> self(this);
    if (!m_currentPackageURL)
        co_return;
    const QString folder = *m_currentPackageURL;
    co_await deleteProject(folder);
    if (self && m_currentPackageURL == folder)
        closeOpenProject();
}

QCoro::Task<> AppState::updateCover(ProjectCover cover)
{
    if (!m_currentProject || !m_currentPackageURL)
        co_return;
    const QString folder = *m_currentPackageURL;
    const std::uint64_t generation = m_openProjectGeneration;
    const VelotrineProject before = *m_currentProject;
    perform(std::make_shared<SetCoverCommand>(std::move(cover)));
    co_await remakeCover(folder, generation, m_currentProject.value_or(before));
}

QCoro::Task<> AppState::importCustomCover()
{
    if (!m_currentProject || !m_currentPackageURL || !m_services.covers)
        co_return;
    const std::optional<QString> image = m_services.covers->chooseImagePanel();
    if (!image || !m_currentProject || !m_currentPackageURL)
        co_return;
    const QString folder = *m_currentPackageURL;
    const std::uint64_t generation = m_openProjectGeneration;
    VelotrineProject copy = *m_currentProject;
    try {
        m_services.covers->importCustomCover(*image, folder, copy);
    } catch (const std::exception& error) {
        setErrorMessage(userErrorText(error));
        co_return;
    }
    perform(std::make_shared<SetCoverCommand>(copy.cover));
    co_await remakeCover(folder, generation, m_currentProject.value_or(copy));
}

QCoro::Task<> AppState::remakeCover(QString folder, std::uint64_t generation, VelotrineProject project)
{
    QPointer<AppState> self(this);
    if (!m_services.covers)
        co_return;
    const AwaitOutcome<QString> cover
        = co_await outcomeOf(m_services.covers->ensureCover(folder, project, kCoverMaxPixelSize));
    if (!self || !isOpen(folder, generation))
        co_return;
    if (cover.failure) {
        setErrorMessage(*cover.failure);
        co_return;
    }
    advanceCoverRevision();
    co_await saveCurrent();
}

} // namespace velotrine
