#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// settings-shots OUT_DIR: renders the Settings window offscreen at 560 × 680, scrolled page by
// page through every card, in the light and the dark palette (settings-PALETTE-N.png), and the
// setup panel's content for three states: nothing granted, everything granted and both repair
// banners (setup-STATE-PALETTE.png), over preferences and folders of its own. Prints each PNG's
// path. 0 on success, 1 when a file cannot be written, 2 on bad usage.
int runSettingsShots(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
