#include "Core/Utilities/ReadAccess.h"

#include "Core/Utilities/SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace velotrine::ReadAccess {

std::optional<int> failure(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    ::close(fd);
    return std::nullopt;
}

bool isMissing(int errorNumber) { return errorNumber == ENOENT || errorNumber == ENOTDIR; }

QString refusalText(const QString& path, int errorNumber)
{
    QString reason = SystemError::posix(errorNumber).description();
    if (!reason.isEmpty())
        reason[0] = reason[0].toLower();
    return QStringLiteral("\u201C%1\u201D cannot be read: %2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace velotrine::ReadAccess
