#pragma once

#include <QString>

namespace velotrine {

// The contents of one package copied into another, for writing an open project to a new
// place (Save As): the media, audio, assets, caches and every other folder come along, so the
// new package opens with what the old one holds. Blocks: call it off the main thread.
namespace PackageContentsCopy {

// Copies every folder and regular file under `sourcePackage` into `targetPackage` (which
// exists), except the source's own project.json and whatever the target already holds.
// Symbolic links, FIFOs, sockets and devices are left out: a link may lead out of the
// package, and a FIFO would block the copy. A folder or file that cannot be read or written
// throws a POSIX SystemError naming it; what was copied before stays for the caller to clean.
void copyInto(const QString& sourcePackage, const QString& targetPackage);

} // namespace PackageContentsCopy

} // namespace velotrine
