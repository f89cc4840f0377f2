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
    qint64 peakResidentBytes = -1; // measured by runToolMeasuringMemory only
};

// Runs velotrine-tool with `arguments` and waits for it; a tool that does not finish within
// three minutes fails the current test and is stopped.
ToolRun runTool(const QStringList& arguments);
// The same through /usr/bin/time, which gives the run's peak resident memory; the tool's
// allocations are capped at `maxDataBytes` (RLIMIT_DATA) so a runaway run fails instead of
// exhausting the machine. `peakResidentBytes` stays -1 when it could not be measured.
ToolRun runToolMeasuringMemory(const QStringList& arguments, qint64 maxDataBytes);
// The same as a user who may not read what this one made unreadable: run as root (who reads
// everything), the tool runs as "nobody" (65534) with HOME in a temporary folder of its own.
ToolRun runToolWithoutPrivileges(const QStringList& arguments);

} // namespace velotrine::test
