#include "App/AppPackages.h"

#include "App/AppLibrary.h"
#include "App/AppLiveEdits.h"
#include "App/AppLogging.h"
#include "App/AppProjectMedia.h"
#include "App/AppState.h"
#include "App/AwaitOutcome.h"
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

} // namespace

AppPackages::AppPackages(AppState& state, const AppState::Services& services)
    : m_state(state)
    , m_services(services)
{
}

QCoro::Task<> AppPackages::createBlankProject(NewProjectRequest newProject)
{
    QPointer<AppState> self(&m_state);
    const std::uint64_t request = ++m_state.m_openRequest;
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const AwaitOutcome<QString> folder = co_await outcomeOf(store->defaultProjectsDirectory());
    if (!self)
        co_return;
    if (folder.failure) {
        m_state.setErrorMessage(*folder.failure);
        co_return;
    }
    const VelotrineProject project
        = VelotrineProject::newBlank(newProject.title, newProject.width, newProject.height, newProject.durationSeconds);
    const AwaitOutcome<QString> created = co_await outcomeOf(
        store->createPackage(ProjectPackageNames::uniquePackagePath(newProject.title, *folder.value), project));
    if (!self)
        co_return;
    if (created.failure) {
        m_state.setErrorMessage(*created.failure);
        co_return;
    }
    const QString made = *created.value;
    if (request == m_state.m_openRequest) {
        // An open project that cannot be written stays open: replacing it would lose it.
        const bool flushed = co_await flushOpenProject();
        if (!self)
            co_return;
        if (flushed && request == m_state.m_openRequest)
            installOpenedProject(made, project);
    }
    co_await m_state.refreshLibrary();
}

QCoro::Task<> AppPackages::openProject(QString packageURL)
{
    QPointer<AppState> self(&m_state);
    const std::uint64_t request = ++m_state.m_openRequest;
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const QString folder = packageFolder(packageURL);
    ExportFrameRenderer::clearReadFrameCaches();
    AwaitOutcome<VelotrineProject> loaded = co_await outcomeOf(store->load(folder));
    if (!self)
        co_return;
    if (loaded.failure) {
        m_state.setErrorMessage(*loaded.failure);
        co_return;
    }
    if (request != m_state.m_openRequest)
        co_return;
    std::optional<VelotrineProject>& project = loaded.value;
    if (m_services.repairMedia && m_services.repairMedia(*project, folder)) {
        const std::optional<QString> failure = co_await failureOf(store->save(*project, folder));
        if (!self)
            co_return;
        if (failure) {
            m_state.setErrorMessage(*failure);
            co_return;
        }
        if (request != m_state.m_openRequest)
            co_return;
    }
    EditPostProcessing::normalizeZoomOverlaps(*project);
    TimelineClipLaneResolver::resolveOverlaps(*project, {});
    const bool flushed = co_await flushOpenProject();
    if (!self || !flushed || request != m_state.m_openRequest)
        co_return;
    installOpenedProject(folder, std::move(*project));
    // Not awaited: the editor is usable while the automation runs.
    m_state.m_media->runPostOpenAutomation();
}

void AppPackages::installOpenedProject(const QString& packageURL, VelotrineProject project)
{
    m_state.m_liveEdits->interruptLiveEdit();
    m_state.m_liveEdits->forgetInterrupted();
    ++m_state.m_openProjectGeneration;
    // Commands find their targets by id: one recorded on the previous project must never
    // be undone on this one.
    m_state.m_commandStack.clearHistory();
    m_state.setSaveFailurePackage(std::nullopt);
    m_state.setCurrentPackageURL(packageFolder(packageURL));
    m_writtenProject = project;
    m_state.setCurrentProject(std::move(project));
    m_state.setRoute(AppRoute::editor);
    m_state.scheduleAutosave();
    m_state.m_media->syncPackageMediaWatcher();
}

void AppPackages::closeOpenProject()
{
    m_state.m_liveEdits->interruptLiveEdit();
    m_state.m_liveEdits->forgetInterrupted();
    m_state.m_autosaveTimer.stop();
    ++m_state.m_openProjectGeneration;
    m_state.m_commandStack.clearHistory();
    m_state.setSaveFailurePackage(std::nullopt);
    m_writtenProject.reset();
    m_state.setCurrentProject(std::nullopt);
    m_state.setCurrentPackageURL(std::nullopt);
    m_state.setRoute(AppRoute::library);
    m_state.m_media->syncPackageMediaWatcher();
}

QCoro::Task<bool> AppPackages::flushOpenProject()
{
    QPointer<AppState> self(&m_state);
    // What the user still holds (a drag, a delayed typed value) is recorded before the write.
    m_state.flushPendingEdits();
    m_state.m_liveEdits->interruptLiveEdit();
    // A project whose last save failed holds edits that are nowhere else: it is written
    // again, with or without a pending autosave.
    bool unsaved = m_state.m_saveFailurePackage.has_value();
    // Edits that arrive while the write runs restart the autosave: write again for them.
    for (int pass = 0;
         pass < kMaxFlushPasses && self && m_state.m_currentProject && (unsaved || m_state.m_autosaveTimer.isActive());
         ++pass) {
        m_state.m_autosaveTimer.stop();
        if (!co_await writeOpenProject())
            co_return false;
        unsaved = false;
    }
    co_return true;
}

QCoro::Task<> AppPackages::saveCurrent() { co_await writeOpenProject(); }

QCoro::Task<bool> AppPackages::trySaveCurrent() { co_return co_await writeOpenProject(); }

QCoro::Task<bool> AppPackages::writeOpenProject()
{
    QPointer<AppState> self(&m_state);
    // A save writes what the history holds: a drag or a delayed typed value is recorded first
    // (the autosave itself waits for a drag's end instead of coming here).
    m_state.flushPendingEdits();
    m_state.m_liveEdits->interruptLiveEdit();
    if (!m_state.m_currentProject || !m_state.m_currentPackageURL)
        co_return true;
    const QString folder = packageFolder(*m_state.m_currentPackageURL);
    // Never made again here: a package deleted or unmounted while open is gone, and a
    // skeleton with only project.json would hide that its media went with it.
    if (!existsOnDisk(folder)) {
        reportSaveFailure(folder, AppState::tr("Its package folder is no longer there."));
        co_return false;
    }
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    const VelotrineProject saving = *m_state.m_currentProject;
    VelotrineProject copy = saving;
    // Whole seconds, as project.json keeps them, so the open project and its row carry the
    // date that a reload reads.
    if (saving != m_writtenProject)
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
        if (m_state.isOpen(folder, generation))
            reportSaveFailure(folder,
                missing || !existsOnDisk(folder) ? AppState::tr("Its package folder is no longer there.") : *failure);
        co_return false;
    }
    if (!m_state.isOpen(folder, generation))
        co_return true;
    m_writtenProject = copy;
    m_state.setSaveFailurePackage(std::nullopt);
    // An edit made during the write stays; its own autosave writes it.
    if (*m_state.m_currentProject == saving)
        m_state.setCurrentProject(copy);
    m_state.m_library->touchOpenProjectLibraryRow(folder, copy);
    co_return true;
}

void AppPackages::reportSaveFailure(const QString& folder, const QString& reason)
{
    m_state.setSaveFailurePackage(folder);
    qCWarning(lcAppState).noquote() << QStringLiteral("[Velotrine] Could not save %1: %2").arg(folder, reason);
    m_state.setErrorMessage(
        AppState::tr("The project could not be saved to “%1”.").arg(QDir::toNativeSeparators(folder))
        + QStringLiteral("\n\n") + reason + QStringLiteral("\n\n")
        + AppState::tr("Your edits are kept in the editor. Choose Save As… to write them to a new package."));
}

QCoro::Task<bool> AppPackages::saveCurrentAs(QString packageURL)
{
    QPointer<AppState> self(&m_state);
    m_state.flushPendingEdits();
    m_state.m_liveEdits->interruptLiveEdit();
    if (!m_state.m_currentProject || !m_state.m_currentPackageURL || packageURL.trimmed().isEmpty())
        co_return false;
    QString target = QDir::cleanPath(QFileInfo(packageURL).absoluteFilePath());
    const QString extension = QLatin1Char('.') + QLatin1String(ProjectPackageStore::packageExtension);
    if (!target.endsWith(extension, Qt::CaseInsensitive))
        target += extension;
    const QString source = packageFolder(*m_state.m_currentPackageURL);
    const auto refuse = [this, &target](const QString& reason) {
        m_state.setErrorMessage(
            AppState::tr("The project could not be saved to “%1”.").arg(QDir::toNativeSeparators(target))
            + QStringLiteral("\n\n") + reason);
    };
    if (target.startsWith(source + QLatin1Char('/'))) {
        refuse(AppState::tr("Choose a place outside the project’s own package."));
        co_return false;
    }
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    m_state.m_autosaveTimer.stop();
    const VelotrineProject saving = *m_state.m_currentProject;
    VelotrineProject copy = saving;
    copy.metadata.modifiedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    copy.metadata.title = ProjectPackageNames::titleAfterSaveAs(copy.metadata.title, source, target);
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    const AwaitOutcome<QString> created = co_await outcomeOf(store->createPackage(target, copy));
    if (!self)
        co_return false;
    if (created.failure) {
        refuse(*created.failure);
        if (m_state.isOpen(source, generation) && *m_state.m_currentProject != saving)
            m_state.scheduleAutosave();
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
            if (m_state.isOpen(source, generation) && *m_state.m_currentProject != saving)
                m_state.scheduleAutosave();
            co_return false;
        }
    }
    const bool moved = m_state.isOpen(source, generation);
    if (moved) {
        m_state.setSaveFailurePackage(std::nullopt);
        m_state.setCurrentPackageURL(made);
        m_writtenProject = copy;
        // An edit made during the copy stays; its autosave writes it to the new package.
        if (*m_state.m_currentProject == saving)
            m_state.setCurrentProject(copy);
        else
            m_state.scheduleAutosave();
        m_state.m_media->syncPackageMediaWatcher();
    }
    co_await m_state.refreshLibrary();
    co_return moved;
}

QCoro::Task<> AppPackages::renameProject(QString packageURL, QString title)
{
    QPointer<AppState> self(&m_state);
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        co_return;
    const QString folder = packageFolder(packageURL);
    const std::shared_ptr<ProjectPackageStore> store = m_services.packageStore;
    std::optional<QString> failure;
    if (m_state.m_currentProject && m_state.m_currentPackageURL == folder) {
        // The open project keeps its unsaved edits: the title goes in memory, the whole
        // project is written, and only then does the folder move.
        const std::uint64_t generation = m_state.m_openProjectGeneration;
        VelotrineProject renamed = *m_state.m_currentProject;
        renamed.metadata.title = trimmed;
        m_state.setCurrentProject(std::move(renamed));
        m_state.m_autosaveTimer.stop();
        const bool saved = co_await writeOpenProject();
        if (!self)
            co_return;
        if (!saved || !m_state.isOpen(folder, generation)) {
            if (m_state.isOpen(folder, generation))
                m_state.scheduleAutosave();
            co_return;
        }
        QString moved;
        try {
            moved = ProjectPackageNames::renamePackageIfNeeded(folder, trimmed);
        } catch (const std::exception& error) {
            failure = userErrorText(error);
        }
        if (failure) {
            m_state.setErrorMessage(*failure);
            m_state.scheduleAutosave();
            co_return;
        }
        m_state.setCurrentPackageURL(moved);
        m_state.m_media->syncPackageMediaWatcher();
        m_state.scheduleAutosave();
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
            m_state.setErrorMessage(*failure);
            co_return;
        }
    }
    co_await m_state.refreshLibrary();
}

QCoro::Task<> AppPackages::deleteProject(QString packageURL)
{
    QPointer<AppState> self(&m_state);
    const QString folder = packageFolder(packageURL);
    if (m_state.m_currentPackageURL && packageFolder(*m_state.m_currentPackageURL) == folder)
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
            m_state.setErrorMessage(*failure);
            co_return;
        }
    }
    co_await m_state.refreshLibrary();
}

QCoro::Task<> AppPackages::deleteCurrentProject()
{
    QPointer<AppState> self(&m_state);
    if (!m_state.m_currentPackageURL)
        co_return;
    const QString folder = *m_state.m_currentPackageURL;
    co_await deleteProject(folder);
    if (self && m_state.m_currentPackageURL == folder)
        closeOpenProject();
}

QCoro::Task<> AppPackages::updateCover(ProjectCover cover)
{
    if (!m_state.m_currentProject || !m_state.m_currentPackageURL)
        co_return;
    const QString folder = *m_state.m_currentPackageURL;
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    const VelotrineProject before = *m_state.m_currentProject;
    m_state.perform(std::make_shared<SetCoverCommand>(std::move(cover)));
    co_await remakeCover(folder, generation, m_state.m_currentProject.value_or(before));
}

QCoro::Task<> AppPackages::importCustomCover()
{
    if (!m_state.m_currentProject || !m_state.m_currentPackageURL || !m_services.covers)
        co_return;
    const std::optional<QString> image = m_services.covers->chooseImagePanel();
    if (!image || !m_state.m_currentProject || !m_state.m_currentPackageURL)
        co_return;
    const QString folder = *m_state.m_currentPackageURL;
    const std::uint64_t generation = m_state.m_openProjectGeneration;
    VelotrineProject copy = *m_state.m_currentProject;
    try {
        m_services.covers->importCustomCover(*image, folder, copy);
    } catch (const std::exception& error) {
        m_state.setErrorMessage(userErrorText(error));
        co_return;
    }
    m_state.perform(std::make_shared<SetCoverCommand>(copy.cover));
    co_await remakeCover(folder, generation, m_state.m_currentProject.value_or(copy));
}

QCoro::Task<> AppPackages::remakeCover(QString folder, std::uint64_t generation, VelotrineProject project)
{
    QPointer<AppState> self(&m_state);
    if (!m_services.covers)
        co_return;
    const AwaitOutcome<QString> cover
        = co_await outcomeOf(m_services.covers->ensureCover(folder, project, AppState::kCoverMaxPixelSize));
    if (!self || !m_state.isOpen(folder, generation))
        co_return;
    if (cover.failure) {
        m_state.setErrorMessage(*cover.failure);
        co_return;
    }
    m_state.advanceCoverRevision();
    co_await saveCurrent();
}

} // namespace velotrine
