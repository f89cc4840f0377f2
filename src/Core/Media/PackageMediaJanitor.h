#pragma once

#include "Core/Models/MediaReference.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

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
// existing file to "Media/.trash/<media id>_<file name>" (replacing a file of that name).
// Paths are resolved inside the package; an entry whose path leaves it is only forgotten.
FreezeSweep sweepUnusedFreeze(VelotrineProject& project, const std::optional<QString>& packagePath);
// Moves the trashed files back, re-adds the entries that are missing and sorts the catalogue
// by relative path in natural order (a name ending in 2 before one ending in 10).
void restore(const FreezeSweep& sweep, VelotrineProject& project, const std::optional<QString>& packagePath);

} // namespace PackageMediaJanitor

} // namespace velotrine
