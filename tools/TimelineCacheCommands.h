#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// timeline-cache PACKAGE [--prune BYTES] [--clear]: prints the bytes of the package's
// Cache/Timeline and Proxies, prunes the timeline cache to BYTES and/or clears both, and prints
// the sizes again. 0 on success, 1 when clearing fails (printed), 2 on bad usage.
int runTimelineCache(const QStringList& arguments, QTextStream& out, QTextStream& err);

// clear-caches ROOT: clears the rebuildable caches of every project package below ROOT.
int runClearCaches(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
