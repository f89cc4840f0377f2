#pragma once

#include "Core/Models/MediaReference.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class PackageFileOperations;
struct VelotrineProject;

// Keeps the freeze-frame stills of a package undoable across clip deletion: a delete command
// sweeps the stills that no clip uses any more out of the catalogue and into the package's
// "Media/.trash" folder, and its undo restores them. Main thread (the files moved are small);
// file errors are passed over, nothing throws.
namespace PackageMediaJanitor {

// What one sweep took away.
struct FreezeSweep {
    QList<MediaReference> media; // the removed catalogue entries, in catalogue order
    QHash<QUuid, QString> trashed; // media id -> absolute path of the file in the trash

    bool isEmpty() const { return media.isEmpty() && trashed.isEmpty(); }
    bool operator==(const FreezeSweep&) const = default;
};

// The media ids the project uses: every clip's media and the canvas background.
QSet<QUuid> referencedMediaIDs(const VelotrineProject& project);
// The catalogue entries under "Media/Freeze/" that nothing uses, in catalogue order.
QList<MediaReference> unusedFreezeMedia(const VelotrineProject& project);

// Removes the unused freeze-frame entries from the catalogue and, with a package, moves each
// existing file to its trash name (PackageTrash, replacing a file of that name). Paths are
// resolved inside the package and the entry's own path moves (a link as the link); an entry
// whose path leaves the package is only forgotten.
FreezeSweep sweepUnusedFreeze(
    VelotrineProject& project, const std::optional<QString>& packageURL, PackageFileOperations& files);
FreezeSweep sweepUnusedFreeze(VelotrineProject& project, const std::optional<QString>& packageURL);
// Moves the trashed files back (never over a file that took their place), re-adds the entries
// that are missing and sorts the catalogue in media order (MediaOrder).
void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packageURL,
    PackageFileOperations& files);
void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packageURL);

} // namespace PackageMediaJanitor

} // namespace velotrine
