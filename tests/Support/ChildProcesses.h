#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

namespace velotrine::test {

// The processes whose parent is this one, as /proc lists them now.
inline QList<pid_t> childProcesses()
{
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so split after its ")".
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == ::getpid())
            children.append(pid);
    }
    return children;
}

// The children of this process that `before` did not hold.
inline QList<pid_t> newChildProcesses(const QList<pid_t>& before)
{
    QList<pid_t> added;
    for (const pid_t pid : childProcesses())
        if (!before.contains(pid))
            added.append(pid);
    return added;
}

} // namespace velotrine::test
