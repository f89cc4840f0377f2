#pragma once

#include <QFile>
#include <QString>

namespace velotrine::bench {

// The shared machine's load averages (the first `averages` of the 1, 5 and 15 minute ones),
// printed beside the figures they affect: a wall time is only as good as the load is low.
inline QString machineLoad(int averages = 1)
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readLine()).section(u' ', 0, averages - 1);
}

} // namespace velotrine::bench
