#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// editor-shot PACKAGE OUT.png [--size WxH] [--at SECONDS]: opens the package in the
// application's own window and editor page (default 1480 × 920, in the appearance the editor
// settings give), puts the playhead at SECONDS, waits for the previews to load and writes the
// window to OUT.png.
// 0 on success, 1 when the package cannot be opened or the file written, 2 on bad usage.
int runEditorShot(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
