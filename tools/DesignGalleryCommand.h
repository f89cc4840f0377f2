#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// design-gallery OUT_DIR: renders the design system's controls offscreen in the light
// and the dark palette to PNG files in OUT_DIR: controls-, inspector- (an inspector column
// 360 wide), split- (1480 × 920) and the record bar's recordbar-collapsed-, -screen-,
// -banner- and -recording- with -light and -dark. 0 on success, 1 when a file
// cannot be written, 2 on bad usage.
int runDesignGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
