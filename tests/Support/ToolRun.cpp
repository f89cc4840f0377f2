#include "Support/ToolRun.h"

#include "Support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace velotrine::test {

namespace {

// Runs the process set up in `process` (the tool itself when it has no program yet).
ToolRun runToolProcess(QProcess& process, const QStringList& arguments)
{
    if (process.program().isEmpty()) {
        process.setProgram(test::toolPath());
        process.setArguments(arguments);
    }
    process.start();
    if (!process.waitForFinished(480000)) {
        ADD_FAILURE() << "velotrine-tool did not finish: " << process.arguments().join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
        return {};
    }
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

} // namespace

ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    return runToolProcess(process, arguments);
}

ToolRun runToolMeasuringMemory(const QStringList& arguments, qint64 maxDataBytes)
{
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("peak"));
    QProcess process;
    process.setChildProcessModifier([maxDataBytes] {
        const rlimit limit { rlim_t(maxDataBytes), rlim_t(maxDataBytes) };
        ::setrlimit(RLIMIT_DATA, &limit);
    });
    process.setProgram(QStringLiteral("/usr/bin/time"));
    process.setArguments(
        QStringList { QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report, test::toolPath() }
        + arguments);
    ToolRun run = runToolProcess(process, {});
    QFile peak(report);
    if (peak.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const qint64 kilobytes = peak.readAll().trimmed().split('\n').last().toLongLong(&ok);
        if (ok)
            run.peakResidentBytes = kilobytes * 1024;
    }
    return run;
}

} // namespace velotrine::test
