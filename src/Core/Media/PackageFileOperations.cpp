#include "Core/Media/PackageFileOperations.h"

#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {

namespace {

[[noreturn]] void throwErrno(int error, const QString& what, const QString& path)
{
    const SystemError cause = SystemError::posix(error);
    throw SystemError(QString::fromLatin1(SystemError::posixDomain), error,
        QStringLiteral("%1 %2: %3").arg(what, path, cause.description()));
}

class SystemFileOperations final : public PackageFileOperations {
public:
    bool exists(const QString& path) override
    {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
    }

    bool isRegularFile(const QString& path) override
    {
        struct stat info;
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
    }

    void makeFolder(const QString& path) override
    {
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return;
        if (!QDir().mkpath(path)) {
            const int error = errno != 0 ? errno : EIO;
            throwErrno(error, QStringLiteral("Could not create the folder"), path);
        }
    }

    void moveWithoutReplacing(const QString& from, const QString& to) override
    {
        const QByteArray source = QFile::encodeName(from);
        const QByteArray target = QFile::encodeName(to);
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
            return;
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the flag: a hard link fails when the target exists.
            if (::link(source.constData(), target.constData()) == 0) {
                if (::unlink(source.constData()) == 0)
                    return;
                error = errno;
                ::unlink(target.constData());
            } else {
                error = errno;
            }
        }
        throwErrno(error, QStringLiteral("Could not move %1 to").arg(from), to);
    }

    void removeFile(const QString& path) override
    {
        if (::unlink(QFile::encodeName(path).constData()) != 0)
            throwErrno(errno, QStringLiteral("Could not remove"), path);
    }
};

} // namespace

PackageFileOperations& PackageFileOperations::system()
{
    static SystemFileOperations operations;
    return operations;
}

} // namespace velotrine
