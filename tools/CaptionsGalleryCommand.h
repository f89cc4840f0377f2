#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// captions-gallery OUT_DIR: renders the editor's transcript and captions panel offscreen over
// a package generated in a temporary folder, in light and dark at 220, 240 and 480 px: captions
// mode empty and with five captions (one under the playhead), transcript mode without
// sources, while a run goes (the spinner and its text) and with 20 cues; the narrow widths
// show the two-row header. 0 on success, 1 when a file cannot be made, 2 on bad usage.
int runCaptionsGallery(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
