#pragma once

#include <QString>

namespace velotrine {

// True when both paths name one file: the same canonical path, or the same device and inode
// (hard links, bind mounts). False when either is missing.
bool isSameFile(const QString& a, const QString& b);

// Copies `source` to `destination`, replacing what is there only once the copy is complete:
// the bytes go to a temporary file in the destination's folder that is renamed over the old
// file, so a failed copy leaves the old file intact and no partial file. When both paths
// name the same file nothing happens. Uses the kernel's in-place copy where it can (no
// user-space buffer). Throws SystemError (POSIX) naming the path on failure. Any thread.
void copyFileReplacing(const QString& source, const QString& destination);

} // namespace velotrine
