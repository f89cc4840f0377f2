#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// grab-frame FILE SECONDS OUT.png [--max-pixel N] [--reader] [--filmstrip]: writes one small
// picture of a video as the media bin (the default), the asset reader (--reader) or the
// timeline's filmstrip (--filmstrip) takes it. 0 on success, 1 when the grab or the write
// fails (printed), 2 on bad usage.
int runGrabFrame(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
