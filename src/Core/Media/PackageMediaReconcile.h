#pragma once

#include "Core/Models/VelotrineProject.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

class MediaProbe;

// The janitor's reconcile of a package's media catalogue with its files while the project is
// open, after opening and after each change the watcher reports under Media/ and Audio/.
namespace PackageMediaJanitor {

// A freeze file a reconcile found the project no longer holds.
struct FreezeFile {
    QString relativePath;
    std::optional<QUuid> mediaID; // the removed entry's id; nothing for an unlisted file
    bool operator==(const FreezeFile&) const = default;
};

struct ReconcileResult {
    VelotrineProject project; // the reconciled copy
    bool didChange = false; // an entry was removed or added; otherwise project equals the input
    QList<QUuid> removedIDs; // entries the copy dropped, in catalogue order
    QList<MediaReference> added; // entries the copy registered
    // Files to take out of Media/Freeze/: nothing is deleted off the main thread.
    QList<FreezeFile> freezeFiles;
    // Partial copies of killed imports, removed by applyReconcile (interruptedCopies).
    QStringList interruptedCopies;
};

// Runs off the main thread on its own copy of the project: forgets unused freeze-frame
// entries, notes unlisted freeze PNGs, drops vanished, unused, non-recording, non-external
// entries, and registers the user files of Media/Imported, Audio/Imported and Audio/Generated
// that have no entry (probed one after another; an image without a duration gets 3 s). A
// listed freeze file that an earlier reconcile put in the trash is moved back first. Sorts
// the catalogue only when it changed; with nothing to do it neither sorts nor probes.
ReconcileResult reconcile(const VelotrineProject& project, const QString& packageURL, const MediaProbe& probe);

// Applies a reconcile to the live project on the main thread, changing only its catalogue:
// removes the entries the reconcile removed that are still unused there, adds the new
// entries whose relativePath the live catalogue lacks, and sorts when something changed.
// The freeze files named by the result that the live project neither lists nor uses go to
// "Media/.trash/" ("<id>_<name>", or an orphan's own name), never deleted; the interrupted
// copies it found are removed. Returns whether the catalogue changed.
bool applyReconcile(const ReconcileResult& result, VelotrineProject& liveProject, const QString& packageURL);

// The target with the source's entries whose relativePath it lacks appended (ids kept),
// sorted when something was added; otherwise unchanged and unsorted.
VelotrineProject mergeCatalog(const VelotrineProject& source, VelotrineProject target);

// The unlisted PNGs (any case of the extension, not hidden) directly in Media/Freeze/, as
// package-relative paths.
QStringList orphanFreezeFiles(const VelotrineProject& project, const QString& packageURL);
// Moves them to the trash under their own name (the janitor never deletes a freeze file).
void deleteOrphanFreezeFiles(const VelotrineProject& project, const QString& packageURL);

// Package-relative paths of candidate user media in Media/Imported, Audio/Imported and
// Audio/Generated (with sub-bins; no hidden files, no packages; supported extensions; not
// "voiceover-" or "tts-" in any case; regular files not known to be under 64 bytes).
QStringList discoveredUserFiles(const QString& packageURL);

// Package-relative paths of the hidden partial copies that a killed import of an earlier
// version left in Media/Imported, Audio/Imported and Audio/Generated (with sub-bins): regular
// files named ".NAME.XXXXXX", NAME a media file name and XXXXXX six letters or digits. The
// atomic writer's own temporaries end in ".tmp" and are never among them.
QStringList interruptedCopies(const QString& packageURL);

// Sorts the catalogue in media order (MediaOrder).
void sortCatalog(QList<MediaReference>& media);

} // namespace PackageMediaJanitor

} // namespace velotrine
