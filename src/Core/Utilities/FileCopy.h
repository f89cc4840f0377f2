#pragma once

#include <QString>

namespace velotrine {

// True when both paths name one file: the same canonical path, or the same device and inode
// (hard links, bind mounts). False when either is missing.
bool isSameFile(const QString& a, const QString& b);

// Copies `source` (a regular file) to `destination`, replacing what is there only once the
// copy is complete, through the atomic file writer: a failed or killed copy leaves the old
// file intact and no partial file. When both paths name the same file nothing happens.
// Throws SystemError (POSIX) naming the path on failure. Any thread.
void copyFileReplacing(const QString& source, const QString& destination);

} // namespace velotrine
