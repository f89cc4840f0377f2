#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// preview-frame PACKAGE TIME OUT.png [--size WxH]: the editor's preview stage (canvas,
// surround and chrome) rendered offscreen at the size (1000x700 by default) once its player
// has presented TIME.
int runPreviewFrame(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
