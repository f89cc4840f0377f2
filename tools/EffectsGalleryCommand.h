#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// effects-gallery OUT_DIR: renders the editor's effects library offscreen at 220, 240 and 480
// px wide, in the light and the dark palette: each category once its previews are drawn
// (effects-PALETTE-WIDTH-CATEGORY.png, the Captions category with three saved styles), and the
// look tiles without their sample picture (…-media-plate.png). Prints each PNG's path. 0 on
// success, 1 when a file cannot be written, 2 on bad usage.
int runEffectsGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
