#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// project-load PACKAGE [OUT.json]: opens a project package as the application does
// (current documents migrated, older ones imported with their orphan media probed, the
// media recovery run) and
// prints its title, schema, clip and media counts; with OUT.json also writes the loaded
// project there. Never writes the package. 0 on success, 1 when loading or writing fails
// (the error is printed), 2 on bad usage.
int runProjectLoad(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
