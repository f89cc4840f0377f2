#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// velotrine-tool export PACKAGE OUT [--format F] [--size WxH] [--range A-B] [--quality Q]
// [--web-copy]: the real export service, headless, printing each phase and progress step.
int runExport(const QStringList& arguments, QTextStream& out, QTextStream& err);

// velotrine-tool render-frame PACKAGE TIME OUT.png [--size WxH]: one frame through the export
// compositor.
int runRenderFrame(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
