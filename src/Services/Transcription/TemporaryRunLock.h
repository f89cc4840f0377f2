#pragma once

#include <QString>

namespace velotrine {

// Tells the temporary files of a run (this process) that still goes from those of runs that
// have ended: each run holds an exclusive lock (flock) on ".velotrine-run-<run>.lock" in every
// temporary folder it makes files in, from the first file on until the process ends, and
// names its files with its run id. A run killed with SIGKILL cannot remove its files, but its
// lock goes with it. Thread-safe.
namespace TemporaryRunLock {

// This process's run id (an upper-case UUID), its lock taken in `folder` first (again when the
// lock file was taken away meanwhile). Throws VelotrineError (transcriptionFailed) when the
// lock file cannot be made.
QString runInFolder(const QString& folder);

// Whether the run `runID` still holds its lock in `folder`: false when its lock file is gone
// or nobody holds it. This process's own run counts as running.
bool isRunning(const QString& folder, const QString& runID);

// Removes the lock files in `folder` of this user's runs that have ended (links are left).
void removeEndedLocks(const QString& folder);

} // namespace TemporaryRunLock

} // namespace velotrine
