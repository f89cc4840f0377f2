#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// record --seconds N [--region x,y,w,h] [--projects DIR]: records the display (or the
// region, in top-left desktop points) for N seconds through the real recording road, the
// stop included, into the projects folder (or DIR) and prints the package path. The plan is
// kept in a private preferences file, so the user's plan is left alone. 0 on success, 1
// when the recording fails (the reason is printed), 2 on bad usage.
int runRecord(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
