#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// media-previews PACKAGE OUT.png [--size 72]: runs the media bin's preview cache over every
// media item of the package and, once every load has ended, writes a sheet of their tiles at
// that size with the file names under them: a dark-palette row band, then a light one. Prints
// one line per item (kind of preview, details) and the PNG's path. 0 on success, 1 when the
// package cannot be read or the PNG written, 2 on bad usage.
int runMediaPreviews(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
