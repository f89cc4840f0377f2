#pragma once

#include <QString>

namespace velotrine {

// The length of a background video in seconds: the file's own (read from its headers once
// per file state, so a file rewritten in place is read again), else `storedSeconds` (the
// media entry's duration, 0 when it has none) when the file gives none. Any thread.
double backgroundVideoSeconds(const QString& absolutePath, double storedSeconds);

} // namespace velotrine
