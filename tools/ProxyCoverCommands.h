#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// proxy PACKAGE [--edge N]: makes the edit proxies of the package's screen recording and
// imported videos for the edge (720 when not given) and prints each proxy's path, or why
// there is none. 0 on success, 1 on the first failure (printed), 2 on bad usage.
int runProxy(const QStringList& arguments, QTextStream& out, QTextStream& err);

// cover PACKAGE: makes Thumbnails/cover.jpg from the project's cover choice (640 pixels at
// most) and prints its path. 0 on success, 1 when it fails (printed), 2 on bad usage.
int runCover(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
