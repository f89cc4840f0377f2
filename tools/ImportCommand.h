#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// import PACKAGE PATH...: copies the files and folders into the package as the media bin
// does and prints one line per item (relative path, kind, clip kind, track, duration, size);
// project.json is not changed. 0 on success, 1 when the import fails (the error is
// printed), 2 on bad usage.
int runImport(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
