#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// library [--projects DIR]: scans the projects folder (the user's, or DIR) as the library
// window does and prints one line per project, newest first: title, modification date
// (ISO), bytes, duration in seconds and whether it has a cover, separated by tabs; then one
// "failed: NAME: REASON" line per package that cannot be read. Writes nothing. 0 when the
// folder was scanned, 1 when it cannot be, 2 on bad usage.
int runLibrary(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
