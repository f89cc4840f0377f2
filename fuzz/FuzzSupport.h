#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace velotrine::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A broken property is a finding: stop so the fuzzer keeps the input.
inline void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Two texts that must be equal; on a difference both are shown around the first byte that
// differs.
inline void checkSame(const QByteArray& first, const QByteArray& second, const char* what)
{
    if (first == second)
        return;
    qsizetype at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const qsizetype from = at > 200 ? at - 200 : 0;
    std::fprintf(stderr, "first text at byte %lld:\n%s\n---- second text:\n%s\n", static_cast<long long>(at),
        first.mid(from, 400).constData(), second.mid(from, 400).constData());
    check(false, what);
}

// A fresh folder of this process under the temporary folder.
inline QString emptyFolder(const QString& name)
{
    const QString path = QDir::tempPath() + QStringLiteral("/velotrine-fuzz-%1-%2").arg(::getpid()).arg(name);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

} // namespace velotrine::fuzz
