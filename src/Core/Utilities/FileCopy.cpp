#include "Core/Utilities/FileCopy.h"

#include "Core/Utilities/FileDescriptor.h"
#include "Core/Utilities/SystemError.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace velotrine {

namespace {

SystemError fileError(int errorNumber, const QString& path)
{
    const SystemError cause = SystemError::posix(errorNumber);
    return SystemError(
        QString::fromUtf8(SystemError::posixDomain), errorNumber, cause.description() + QStringLiteral(": ") + path);
}

void copyBytes(int from, int to, const QString& source)
{
    // copy_file_range lets the kernel (or the file system, by reflink) move the data.
    for (;;) {
        const ssize_t copied = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)
            break;
        throw fileError(errno, source);
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno, source);
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(to, buffer.data() + written, size_t(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throw fileError(errno, source);
            }
            written += put;
        }
    }
}

} // namespace

bool isSameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    if (canonicalA.isEmpty())
        return false;
    if (canonicalA == QFileInfo(b).canonicalFilePath())
        return true;
    struct stat first { };
    struct stat second { };
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void copyFileReplacing(const QString& source, const QString& destination)
{
    if (isSameFile(source, destination))
        return;
    // Without blocking: a FIFO given as a source is refused below instead of waiting forever.
    FileDescriptor from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (from.get() < 0)
        throw fileError(errno, source);
    struct stat info { };
    if (::fstat(from.get(), &info) != 0)
        throw fileError(errno, source);
    if (!S_ISREG(info.st_mode))
        throw fileError(EINVAL, source);

    const QFileInfo target(destination);
    QByteArray pattern = QFile::encodeName(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    FileDescriptor to(::mkostemp(pattern.data(), O_CLOEXEC));
    if (to.get() < 0)
        throw fileError(errno, destination);
    const QByteArray temporary = pattern;
    try {
        copyBytes(from.get(), to.get(), source);
        ::fchmod(to.get(), info.st_mode & 0777);
        if (::close(to.release()) != 0)
            throw fileError(errno, destination);
        if (::rename(temporary.constData(), QFile::encodeName(destination).constData()) != 0)
            throw fileError(errno, destination);
    } catch (...) {
        ::unlink(temporary.constData());
        throw;
    }
}

} // namespace velotrine
