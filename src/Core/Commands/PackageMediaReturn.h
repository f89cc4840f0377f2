#pragma once

#include <QList>
#include <QString>

namespace velotrine {

class PackageFileMoves;
struct MediaReference;

// The way back for a media file that a command moved away (to the trash or another folder):
// it never replaces a file the user put in its place, nor one that an entry of the media list
// names.
namespace PackageMediaReturn {

// Moves the file at `from` back to the entry's path. When something stands there: a file the
// program renders at that fixed path (and no entry of `listed` but this one names) is
// replaced, since the program would otherwise delete a numbered copy as stale; any other file
// stays, and the returning file takes the next free numbered name in that folder, the entry's
// relativePath following it. A file that is no longer at `from`, or an entry path that leaves
// the package, is left as it is. Throws SystemError from the move.
void moveBack(PackageFileMoves& moves, const QString& packageURL, const QString& from, MediaReference& entry,
    const QList<MediaReference>& listed);

} // namespace PackageMediaReturn

} // namespace velotrine
