#pragma once

#include "Core/Media/PackageFileOperations.h"
#include "Core/Utilities/SystemError.h"

#include <QStringList>

#include <cerrno>

namespace velotrine::test {

// The real file system, except that the n-th move (counted from 1 over the fake's life) fails
// with EIO; moves and removals are logged. Tests run as root, so permissions cannot do it.
class FakePackageFiles final : public PackageFileOperations {
public:
    int failMoveNumber = 0; // 0: none fails
    int moves = 0;
    QStringList log;

    bool exists(const QString& path) override { return system().exists(path); }
    bool isRegularFile(const QString& path) override { return system().isRegularFile(path); }
    void makeFolder(const QString& path) override { system().makeFolder(path); }
    void moveWithoutReplacing(const QString& from, const QString& to) override
    {
        if (++moves == failMoveNumber)
            throw SystemError(QString::fromLatin1(SystemError::posixDomain), EIO, QStringLiteral("injected"));
        system().moveWithoutReplacing(from, to);
        log.append(QStringLiteral("move %1 -> %2").arg(from, to));
    }
    void removeFile(const QString& path) override
    {
        system().removeFile(path);
        log.append(QStringLiteral("remove %1").arg(path));
    }
};

} // namespace velotrine::test
