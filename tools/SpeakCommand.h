#pragma once

#include <QStringList>
#include <QTextStream>

namespace velotrine::tool {

// speak PACKAGE TEXT [--voice ID]: speaks the script with a system voice (the default voice
// for English when none is given) into the package's "Audio/Generated" folder and prints the
// file's package-relative path and its duration in seconds. 0 on success, 1 when speaking
// fails (the message is printed), 2 on bad usage.
int runSpeak(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace velotrine::tool
