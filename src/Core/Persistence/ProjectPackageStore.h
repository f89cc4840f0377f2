#pragma once

#include "Core/Persistence/PackageMediaServices.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace velotrine {

struct VelotrineProject;

// Creates project packages, writes their project.json and reads them back.
//
// A package is a folder "<name>.zephyrcut" holding project.json and the folders Media,
// Audio, Assets, Proxies, Cache and Thumbnails. project.json is always replaced whole
// (written to a temporary file in the package and renamed over the old one), so a reader,
// or a second store saving the same package at the same moment, never sees half a file.
//
// The store owns one worker thread: its calls run one after another in the order they were
// made, off the caller's thread, and results come back as futures (a failure is the
// future's exception: result() or waitForFinished() rethrow it, VelotrineError or
// SystemError). Any thread may call. Projects are taken by value, so the caller goes on
// editing its own copy while a save runs. The destructor waits for the queued calls.
class ProjectPackageStore {
public:
    static constexpr const char* packageExtension = "zephyrcut";
    static constexpr const char* projectFileName = "project.json";
    // Loading reads project.json only as a regular file of the package (a link may point
    // at another file inside it) of at most this many bytes.
    static constexpr qint64 maxProjectFileBytes = qint64(1) << 30;
    // The folders of a new package, made in this order.
    static const QStringList& packageFolders();

    struct Services {
        // The projects folder (ProjectsLocationStore::resolvedDirectory); called on the
        // main thread, may throw. Absent: defaultProjectsDirectory fails.
        std::function<QString()> projectsDirectory;
        PackageMediaServices media;
        // Runs on the worker thread before each save writes project.json, with the path
        // given to save(); a throw fails that save. Tests hold a save back or fail it here.
        std::function<void(const QString& path)> beforeSaveWrite;
    };

    ProjectPackageStore();
    explicit ProjectPackageStore(Services services);
    ~ProjectPackageStore();
    ProjectPackageStore(const ProjectPackageStore&) = delete;
    ProjectPackageStore& operator=(const ProjectPackageStore&) = delete;

    // Makes the package folder (and missing parents) with its six empty folders and writes
    // the project into it. An existing project is never removed or overwritten: when
    // something already exists at `packageURL` the package gets the next free name
    // ("Name 2.zephyrcut", "Name 3.zephyrcut", ...), except for a package this store made
    // itself that still holds nothing but an untouched layout, which is written again.
    // The future gives the path of the package actually made.
    QFuture<QString> createPackage(const QString& packageURL, VelotrineProject project);

    // Reads, decodes, migrates and repairs the project of a package; an older document goes
    // to LegacyProjectImporter. Never writes the package. Read errors are SystemErrors; an
    // unreadable document is VelotrineError::projectCorrupt.
    QFuture<VelotrineProject> load(const QString& packageURL);

    // Writes project.json. `path` is the package folder or the project.json inside it (the
    // last component compared case-insensitively). A package folder that no longer exists
    // fails with projectCorrupt "Project package is missing on disk." and is not made
    // again; on any failure the previous project.json stays as it was.
    // A save made while the previous call is a save of the same path that has not started
    // yet takes its place: only the newer project is written, and both futures finish with
    // that write. Autosaves of a large project therefore never pile up behind each other.
    QFuture<void> save(VelotrineProject project, const QString& path);

    // Removes a package for good, after the calls queued before it, so that a save queued
    // earlier cannot leave a lone project.json behind. A package that is a symbolic link is
    // removed as the link; links inside are never followed. `path` is the package folder or
    // the project.json inside it. Nothing at the path fails with the POSIX ENOENT
    // SystemError; another failure is a POSIX SystemError too, with what is left in place.
    QFuture<void> removePackage(const QString& path);

    // The folder new packages are made in, resolved on the main thread (the projects
    // folder store lives there): at once when called there, else on the main loop's next
    // turn, so a caller on another thread must not block the main thread while it waits.
    QFuture<QString> defaultProjectsDirectory();

    // The synchronous bodies of the calls above, for callers that already run off the main
    // thread and for tests. Not serialised with the worker: prefer the futures.
    static void writeProjectAtomically(const VelotrineProject& project, const QString& path);
    static VelotrineProject loadPackage(const QString& packageURL, const PackageMediaServices& media);
    static void removePackageNow(const QString& path);

    // How many times this store has written project.json (diagnostics and benchmarks).
    std::uint64_t writeCount() const { return m_writeCount.load(); }

private:
    struct PendingSave;

    QString createPackageNow(const QString& packageURL, const VelotrineProject& project);
    void runSave(const std::shared_ptr<PendingSave>& pending);
    // Every call but a save ends the chance to fold a later save into a queued one.
    void closeSaveQueue();

    Services m_services;
    QSet<QString> m_createdPackages; // worker thread only
    std::atomic<std::uint64_t> m_writeCount { 0 };
    std::mutex m_queueMutex;
    std::shared_ptr<PendingSave> m_lastQueuedSave; // guarded by m_queueMutex; not yet started
    QThreadPool m_worker; // one thread: the calls' order
};

// "<folder>/<name> N.<ext>" for the smallest N >= 2 at which nothing exists, or `path`
// itself when nothing exists there. Reads the file system only.
QString nextFreePackagePath(const QString& path);

} // namespace velotrine
