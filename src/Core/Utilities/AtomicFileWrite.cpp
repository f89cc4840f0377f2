#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/VelotrineError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace velotrine {

namespace {

[[noreturn]] void failWrite(const QString& path, const QString& reason)
{
    throw VelotrineError::exportFailed(
        QStringLiteral("Could not write “%1”: %2.").arg(QFileInfo(path).fileName(), reason));
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        failWrite(path, file.errorString());
    write(file); // an exception drops the temporary file with `file`
    if (!file.commit())
        failWrite(path, file.errorString());
}

void writeFileAtomically(const QString& path, const char* data, qint64 size)
{
    writeFileAtomically(path, [&](QIODevice& device) {
        if (device.write(data, size) != size)
            failWrite(path, device.errorString());
    });
}

namespace {

// fsync of a file or folder opened read-only; the error, or none.
std::error_code syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return { errno, std::generic_category() };
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL) // some file systems cannot sync a folder
        error = { errno, std::generic_category() };
    ::close(fd);
    return error;
}

} // namespace

std::error_code renameIntoPlace(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (std::error_code error = syncPath(source, 0))
        return error;
    if (std::rename(source.constData(), target.constData()) != 0)
        return { errno, std::generic_category() };
    return syncPath(QFile::encodeName(QFileInfo(to).absolutePath()), O_DIRECTORY);
}

} // namespace velotrine
