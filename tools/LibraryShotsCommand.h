#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// library-shots OUT_DIR [--projects DIR | --keep-fixtures DIR]: renders the library window
// offscreen at 1480 × 920 in the light and the dark palette, and the New Project sheet. Without
// --projects it writes its own fixture folders: cards with covers and one without
// (library-projects-), the same with two packages that fail to open (library-mixed-), only the
// failing ones (library-unreadable-) and an empty folder (library-empty-); with --projects it
// shows that folder (library-projects-); --keep-fixtures writes the fixture folders into DIR
// and leaves them there. Every page is also shot on Assets and Screenshots once
// (library-assets-, library-screenshots-), over a fixture asset library of generated media that
// the editor's Assets panel shows too, 280 wide (assets-panel-, and with a scrubbed video
// focused assets-panel-video-), the sheet as new-project-, and the Screenshots page's editor in
// its marking-up states (screenshot-editor-). Prints each PNG's path. 0 on success, 1 when a
// file cannot be written, 2 on bad usage.
int runLibraryShots(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
