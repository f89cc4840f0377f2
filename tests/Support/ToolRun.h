#pragma once

#include <QString>
#include <QStringList>

namespace velotrine::test {

// What a run of velotrine-tool gave: its exit code (-1 when it crashed or did not finish)
// and what it wrote on standard output and standard error.
struct ToolRun {
    int exitCode = -1;
    QString output;
    QString errorText;
};

// Runs velotrine-tool with `arguments` and waits for it; a tool that does not finish within
// three minutes fails the current test and is stopped.
ToolRun runTool(const QStringList& arguments);

} // namespace velotrine::test
