#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// icon-sheet OUT.png: draws every line icon at 24 and 16 pixels on the light and the dark
// chrome palette into one PNG. 0 on success, 1 when the file cannot be written, 2 on bad
// usage.
int runIconSheet(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
