#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// picker-gallery OUT_DIR: draws the screen pickers over a generated desktop at 1920 × 1080
// and 1280 × 720: a region overlay with its rectangle, size and bar
// (region-WxH.png) and a window highlight with its label (window-WxH.png). 0 on success,
// 1 when a file cannot be written, 2 on bad usage.
int runPickerGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
