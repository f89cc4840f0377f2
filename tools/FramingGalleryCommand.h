#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// framing-gallery OUT_DIR: renders the crop sheets and the cover editor offscreen over a
// package generated in a temporary folder: the recording sheet at 720 × 520 and 1200 × 800,
// free and locked to 16:9, in the middle of a corner resize with the loupe showing; the layer
// sheet for an image and for a movie; the cover editor for its three sources at 240 px.
// 0 on success, 1 when a file cannot be made, 2 on bad usage.
int runFramingGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
