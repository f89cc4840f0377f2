#include "Support/ToolRun.h"

#include "Support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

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

ToolRun runToolWithoutPrivileges(const QStringList& arguments)
{
    QTemporaryDir home;
    QFile::setPermissions(home.path(),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    process.setProcessEnvironment(environment);
    if (::getuid() == 0)
        process.setChildProcessModifier([] {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
    process.setProgram(test::toolPath());
    process.setArguments(arguments);
    return runToolProcess(process, {});
}

} // namespace velotrine::test
