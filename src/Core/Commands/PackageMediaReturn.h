#pragma once

#include <QString>

namespace velotrine {

class PackageFileMoves;
struct MediaReference;

// The way back for a media file that a command moved away (to the trash or another folder):
// it never replaces a file that took its place.
namespace PackageMediaReturn {

// Moves the file at `from` back to the entry's path. When something stands there, the file
// takes the next free numbered name in that folder and the entry's relativePath follows it.
// A file that is no longer at `from`, or an entry path that leaves the package, is left as
// it is. Throws SystemError from the move.
void moveBack(PackageFileMoves& moves, const QString& packageURL, const QString& from, MediaReference& entry);

} // namespace PackageMediaReturn

} // namespace velotrine
