#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// sources [--thumbnails DIR] [--include-own]: lists the displays and the windows that can be
// recorded (id, name or application and title, frame, main, score) and writes their
// pictures to DIR as display-<id>.png and window-<id>.png. 0 on success, 1 when the lists
// cannot be read or a picture cannot be written, 2 on bad usage.
int runSources(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
