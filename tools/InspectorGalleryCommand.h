#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// inspector-gallery OUT_DIR: renders each inspector fixture offscreen at the inspector
// column's default and minimum widths (360 and 320) in the light and the dark palette, to
// OUT_DIR/NAME-WIDTH-light.png and -dark.png, every section open. 0 on success, 1 when a
// file cannot be written, 2 on bad usage.
int runInspectorGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
