#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace velotrine::test {

// The calling thread's niceness: Linux keeps one per thread, read by its thread id.
inline int threadNiceness() { return ::getpriority(PRIO_PROCESS, id_t(::gettid())); }

// The niceness of every thread of this process named `name` (a pool's threads take the pool's
// object name; the decoders' own threads take the name of the thread that starts them).
inline std::vector<int> nicenessOfThreadsNamed(const QByteArray& name)
{
    std::vector<int> found;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        bool isNumber = false;
        const int thread = task.toInt(&isNumber);
        if (!isNumber)
            continue;
        errno = 0; // -1 is a niceness too: only errno tells a thread that has ended since
        const int niceness = ::getpriority(PRIO_PROCESS, id_t(thread));
        if (errno == 0)
            found.push_back(niceness);
    }
    return found;
}

} // namespace velotrine::test
