#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// export-sheet-gallery PACKAGE OUT_DIR: renders the export dialog offscreen over the
// package's project, in its states (formats, options, presets, progress and results), in the
// light and the dark palette, to PNG files in OUT_DIR named STATE-light.png and
// STATE-dark.png. 0 on success, 1 when the package cannot be read or a file cannot be
// written, 2 on bad usage.
int runExportSheetGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
