#pragma once

#include "Core/Media/PackageMediaReconcile.h"
#include "Core/Models/VelotrineProject.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine::app {

// What the application state needs of the project media services: the janitor that brings a
// project's media catalogue into line with its package, the edit proxies, and the watcher of
// the package's media folders. Main thread unless a call says otherwise.

// Reconciles a copy of a project with the files of its package, off the main thread. The
// caller applies the result to the live project with PackageMediaJanitor::applyReconcile.
class ProjectMediaJanitor {
public:
    using ReconcileResult = PackageMediaJanitor::ReconcileResult;

    virtual ~ProjectMediaJanitor() = default;
    // Never fails: a scan that cannot finish reports no change. Reads paths only through
    // the package-path resolver and moves or deletes no file.
    virtual QFuture<ReconcileResult> reconcile(VelotrineProject project, const QString& packageURL) = 0;
};

// Edit proxies of a package's videos; each generator takes its calls one after another.
class ProxyGenerator {
public:
    virtual ~ProxyGenerator() = default;
    // The screen recording's proxy under Proxies/; the future fails when it cannot be made.
    virtual QFuture<bool> ensureScreenProxy(const QString& packageURL, const QString& sourceRelativePath, int maxEdge)
        = 0;
    // Another video's proxy under Proxies/Imported/.
    virtual QFuture<std::optional<QString>> ensureMediaProxy(
        const QString& packageURL, const QString& sourceRelativePath, int maxEdge)
        = 0;
};

// Watches folders (and the folders that appear inside them) and reports a burst of changes
// once, 0.2 s after the last.
class DirectoryChangeWatcher {
public:
    virtual ~DirectoryChangeWatcher() = default;
    // Stops first; watches those of the paths that are folders.
    virtual void start(const QStringList& paths, double latencySeconds) = 0;
    virtual void stop() = 0;
    virtual void setOnChange(std::function<void()> onChange) = 0;
};

} // namespace velotrine::app
