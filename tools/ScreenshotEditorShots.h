#pragma once

#include <QDir>
#include <QTextStream>

namespace velotrine::tool {

// The screenshot editor in each of its marking-up states, in both palettes, written to
// `out` as screenshot-editor-STATE-PALETTE.png: every mark kind unselected and selected, a
// note being edited, the crop tool without a rectangle, while dragging and drafted, and the
// toolbar of each tool. False, with a line on `err`, when a file cannot be written.
bool shootScreenshotEditor(const QDir& out, QTextStream& lines, QTextStream& err);

} // namespace velotrine::tool
