#include "Core/Utilities/FileCopy.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/FileDescriptor.h"
#include "Core/Utilities/ReadAccess.h"
#include "Core/Utilities/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

SystemError unreadableSource(int errorNumber, const QString& path)
{
    return SystemError(
        QString::fromUtf8(SystemError::posixDomain), errorNumber, ReadAccess::refusalText(path, errorNumber));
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
        throw unreadableSource(errno, source);
    struct stat info { };
    if (::fstat(from.get(), &info) != 0)
        throw unreadableSource(errno, source);
    if (!S_ISREG(info.st_mode)) {
        throw SystemError(QString::fromUtf8(SystemError::posixDomain), EINVAL,
            QStringLiteral("\u201C%1\u201D is not a regular file").arg(QFileInfo(source).fileName()));
    }

    // Through the atomic writer: an unlinked temporary whose writes, size and sync are checked
    // before it takes the name, so a killed or failed copy leaves nothing in the folder.
    AtomicFile target(destination);
    if (const std::error_code opened = target.openError())
        throw fileError(opened.value(), destination);
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(from.get(), buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileError(errno, source);
        }
        if (target.device().write(buffer.data(), got) != got)
            break; // the failure sticks and the commit returns it
    }
    if (const std::error_code failed = target.commit())
        throw fileError(failed.value(), destination);
}

} // namespace velotrine
