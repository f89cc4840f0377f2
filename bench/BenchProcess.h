#pragma once

// A program run to its end in a child process and measured: its wall and processor time and
// its peak memory (wait4 gives the child's own usage). Its standard output goes nowhere: the
// figures are the benchmark's output. And the benchmark itself run again in a child process.
#include "BenchOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace velotrine::bench {

// The build's velotrine-tool beside the bench folder, or VELOTRINE_TOOL (another build's).
inline QString velotrineTool()
{
    const QString chosen = qEnvironmentVariable("VELOTRINE_TOOL");
    return chosen.isEmpty()
        ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/velotrine-tool"))
        : chosen;
}

struct RunCost {
    double wallSeconds = -1;
    double cpuSeconds = 0; // user and system time of the process
    double peakMegabytes = 0; // its largest resident set
};

// Runs the program to its end and measures it (wait4 gives the child's own usage).
inline RunCost runMeasured(const QString& program, const QStringList& arguments)
{
    std::vector<QByteArray> words { QFile::encodeName(program) };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        // The figures are this program's output: the child's own report goes nowhere.
        if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0)
            ::dup2(quiet, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    RunCost cost;
    if (child < 0)
        return cost;
    int status = 0;
    rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(program));
        return cost;
    }
    cost.wallSeconds = timer.elapsed() / 1000.0;
    cost.cpuSeconds
        = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    cost.peakMegabytes = usage.ru_maxrss / 1024.0;
    return cost;
}

// Starts this benchmark again in `process` with `arguments`, and `--smoke` in a smoke run.
inline void startThisBenchmark(QProcess& process, QStringList arguments)
{
    if (smokeRun())
        arguments.append(QStringLiteral("--smoke"));
    process.start(QCoreApplication::applicationFilePath(), arguments);
}

// Waits for the child (`waitMs`, -1: as long as it runs); true when it ran to its end and exited
// 0. A child that crashed has no exit code: it never counts as a success.
inline bool finishedWell(QProcess& process, int waitMs = -1)
{
    return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace velotrine::bench
