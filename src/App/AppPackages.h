#pragma once

#include "App/AppState.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace velotrine {

// The package lifecycle of the application state: a blank project created, a package opened,
// the open project saved (again while edits arrive during the write), saved as a new package,
// renamed, deleted, and its cover remade. Each flow is a coroutine on the main thread that, after
// each wait, checks that the state still exists and that the package and the open-project
// generation it started for are still current, and drops a result that is not.
//
// Threads: main thread only. Owned by the AppState whose open project it installs and writes.
class AppPackages {
public:
    AppPackages(AppState& state, const AppState::Services& services);

    QCoro::Task<> createBlankProject(NewProjectRequest newProject);
    QCoro::Task<> openProject(QString packageURL);
    QCoro::Task<> saveCurrent();
    // saveCurrent telling whether it wrote: true when written or with nothing to write, false
    // on a failure (which the alert shows), so a caller can stay where it is.
    QCoro::Task<bool> trySaveCurrent();
    // Save As: writes the open project, with what its package still holds (media, audio,
    // assets, caches; never through a link), into a new package at `packageURL` (the extension
    // added when missing; the next free name when something is there) and makes that package
    // the open one. All or nothing: on a failure the alert says why, the new package is removed
    // and the project stays open where it was. A place inside the open package is refused. True
    // when the project now lives in the new package.
    QCoro::Task<bool> saveCurrentAs(QString packageURL);
    QCoro::Task<> renameProject(QString packageURL, QString title);
    QCoro::Task<> deleteProject(QString packageURL);
    QCoro::Task<> deleteCurrentProject();
    QCoro::Task<> updateCover(ProjectCover cover);
    QCoro::Task<> importCustomCover();

    // Installs a project that was just created or opened, after the previous one is saved.
    void installOpenedProject(const QString& packageURL, VelotrineProject project);
    void closeOpenProject();
    // Stops the autosave and writes the open project, again while edits arrived during the
    // write, so switching projects never drops the last ones. False when a write failed (the
    // alert says so): the caller keeps the project open instead of replacing it.
    QCoro::Task<bool> flushOpenProject();

private:
    // Tells the user that the open project could not be written to `folder`, and why.
    void reportSaveFailure(const QString& folder, const QString& reason);
    // The save itself: true when it wrote (or had nothing to write), false on a failure.
    QCoro::Task<bool> writeOpenProject();
    // Remakes the cover image after a cover change and saves, while the package is open.
    QCoro::Task<> remakeCover(QString packageURL, std::uint64_t generation, VelotrineProject project);

    AppState& m_state;
    const AppState::Services& m_services;
    // The open project as it was installed or last written: a save of the same project keeps
    // its date, so opening and leaving a project keeps the library's order.
    std::optional<VelotrineProject> m_writtenProject;
};

} // namespace velotrine
