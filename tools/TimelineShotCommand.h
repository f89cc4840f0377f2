#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// timeline-shot PACKAGE OUT.png [--size WxH] [--pps P] [--scroll X] [--state NAME]: draws the
// editor's timeline panel for the package's project offscreen (at P points per second, scrolled
// X points right, in a named state of TimelineShotStates.h) and writes it as a PNG. Never writes the package. 0 on
// success, 1 when the project cannot be read or the image written, 2 on bad usage.
int runTimelineShot(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
