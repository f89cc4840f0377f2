#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// project-roundtrip IN.json OUT.json: reads a project document with the real reader and
// writes it again with the real writer. 0 on success, 1 when reading or writing fails (the
// error is printed), 2 on bad usage.
int runProjectRoundtrip(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
