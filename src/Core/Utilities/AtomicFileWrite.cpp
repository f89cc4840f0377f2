#include "Core/Utilities/AtomicFileWrite.h"

#include "Core/Utilities/VelotrineError.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {

namespace {

std::mutex g_writeHookMutex;
ScopedFileWriteHook::Hook g_writeHook; // guarded by g_writeHookMutex

ssize_t writeThroughHook(int fd, const char* data, size_t size)
{
    {
        const std::lock_guard lock(g_writeHookMutex);
        if (g_writeHook)
            return g_writeHook(fd, data, size);
    }
    return ::write(fd, data, size);
}

std::error_code atomicWriteErrno() { return { errno, std::generic_category() }; }

// Writes every byte, retrying short writes and interruptions.
std::error_code writeAllBytesThroughHook(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = writeThroughHook(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return atomicWriteErrno();
        }
        if (written == 0)
            return { ENOSPC, std::generic_category() };
        data += written;
        size -= size_t(written);
    }
    return {};
}

} // namespace

namespace atomic_file_detail {

// A write-only device over the temporary file's descriptor with its own buffer; the first failure
// sticks, so a caller that ignores one write's result still learns it at the end.
class AtomicFileDevice final : public QIODevice {
public:
    explicit AtomicFileDevice(int fd)
        : m_fd(fd)
    {
        m_buffer.reserve(kBufferBytes);
        open(QIODevice::WriteOnly);
    }

    std::error_code failure() const { return m_failure; }
    qint64 expectedSize() const { return m_expectedSize; }

    std::error_code flushBuffer()
    {
        if (m_failure || m_buffer.isEmpty())
            return m_failure;
        fail(writeAllBytesThroughHook(m_fd, m_buffer.constData(), size_t(m_buffer.size())));
        m_buffer.clear();
        return m_failure;
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_expectedSize; }

    bool seek(qint64 position) override
    {
        if (flushBuffer())
            return false;
        if (::lseek(m_fd, off_t(position), SEEK_SET) < 0) {
            fail(atomicWriteErrno());
            return false;
        }
        m_filePosition = position;
        return QIODevice::seek(position);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failure)
            return -1;
        if (m_buffer.size() + size > kBufferBytes && flushBuffer())
            return -1;
        if (size >= kBufferBytes) {
            if (fail(writeAllBytesThroughHook(m_fd, data, size_t(size))))
                return -1;
        } else {
            m_buffer.append(data, size);
        }
        m_filePosition += size;
        m_expectedSize = std::max(m_expectedSize, m_filePosition);
        return size;
    }

private:
    static constexpr qint64 kBufferBytes = 64 * 1024;

    std::error_code fail(std::error_code error)
    {
        if (error && !m_failure) {
            m_failure = error;
            setErrorString(QString::fromLocal8Bit(std::strerror(error.value())));
        }
        return m_failure;
    }

    int m_fd;
    QByteArray m_buffer;
    qint64 m_filePosition = 0;
    qint64 m_expectedSize = 0;
    std::error_code m_failure;
};

// The temporary file: unlinked in the destination's folder where the file system allows it,
// otherwise a hidden name beside the destination. Removed unless released after the rename.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& destination)
        : m_destination(destination)
    {
        const QFileInfo info(destination);
        const QByteArray folder = QFile::encodeName(info.absolutePath());
        // O_CREAT / O_TMPFILE with 0666 lets the umask decide the mode, as for any new file.
        m_fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            m_openError = atomicWriteErrno();
            return;
        }
        if (const std::error_code error = makeName([this](const QByteArray& name) {
                m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
                return m_fd >= 0;
            }))
            m_openError = error;
    }
    ~TemporaryBeside()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            ::unlink(QFile::encodeName(m_path).constData());
    }
    TemporaryBeside(const TemporaryBeside&) = delete;
    TemporaryBeside& operator=(const TemporaryBeside&) = delete;

    int fd() const { return m_fd; }
    std::error_code openError() const { return m_openError; }

    // Gives an unlinked file its hidden name beside the destination, closes it and renames it
    // over the destination.
    std::error_code closeAndRename()
    {
        if (m_path.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
            if (const std::error_code error = makeName([&](const QByteArray& name) {
                    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
                }))
                return error;
        }
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            return atomicWriteErrno();
        if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_destination).constData()) != 0)
            return atomicWriteErrno();
        m_path.clear();
        return {};
    }

private:
    // Tries hidden names ".<name>.<hex>.tmp" until `create` takes one; sets m_path.
    template <typename Create> std::error_code makeName(Create create)
    {
        const QFileInfo info(m_destination);
        const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.';
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString candidate
                = stem + QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".tmp");
            if (create(QFile::encodeName(candidate))) {
                m_path = candidate;
                return {};
            }
            if (errno != EEXIST)
                return atomicWriteErrno();
        }
        return { EEXIST, std::generic_category() };
    }

    QString m_destination;
    int m_fd = -1;
    QString m_path;
    std::error_code m_openError;
};

} // namespace atomic_file_detail

using atomic_file_detail::AtomicFileDevice;
using atomic_file_detail::TemporaryBeside;

namespace {

// fsync of a file or folder opened read-only; the error, or none.
std::error_code syncPath(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return atomicWriteErrno();
    std::error_code error;
    if (::fsync(fd) != 0 && errno != EINVAL) // some file systems cannot sync a folder
        error = atomicWriteErrno();
    ::close(fd);
    return error;
}

std::error_code syncFolderOf(const QString& path)
{
    return syncPath(QFile::encodeName(QFileInfo(path).absolutePath()), O_DIRECTORY);
}

// Flush, fdatasync, size check, close and rename, in that order; the first error.
std::error_code finishTemporary(TemporaryBeside& temporary, AtomicFileDevice& device, const QString& path)
{
    if (const std::error_code error = device.flushBuffer())
        return error;
    if (::fdatasync(temporary.fd()) != 0)
        return atomicWriteErrno();
    struct stat info { };
    if (::fstat(temporary.fd(), &info) != 0)
        return atomicWriteErrno();
    if (qint64(info.st_size) != device.expectedSize())
        return { EIO, std::generic_category() };
    if (const std::error_code error = temporary.closeAndRename())
        return error;
    return syncFolderOf(path);
}

[[noreturn]] void throwExportWriteFailure(const QString& path, std::error_code error)
{
    if (isDiskFullError(error))
        throw VelotrineError::diskFull();
    throw VelotrineError::exportFailed(fileWriteFailureText(path, error));
}

} // namespace

ScopedFileWriteHook::ScopedFileWriteHook(Hook hook)
{
    const std::lock_guard lock(g_writeHookMutex);
    g_writeHook = std::move(hook);
}

ScopedFileWriteHook::~ScopedFileWriteHook()
{
    const std::lock_guard lock(g_writeHookMutex);
    g_writeHook = nullptr;
}

bool isDiskFullError(std::error_code error)
{
    return error.category() == std::generic_category() && (error.value() == ENOSPC || error.value() == EDQUOT);
}

QString fileWriteFailureText(const QString& path, std::error_code error)
{
    const QString reason = error ? QString::fromLocal8Bit(std::strerror(error.value())) : QStringLiteral("I/O error");
    return QStringLiteral("Could not write “%1”: %2.").arg(QFileInfo(path).fileName(), reason);
}

struct AtomicFile::State {
    explicit State(const QString& destination)
        : path(destination)
        , temporary(destination)
        , device(temporary.fd())
    {
    }
    QString path;
    TemporaryBeside temporary;
    AtomicFileDevice device;
    bool committed = false;
};

AtomicFile::AtomicFile(const QString& path)
    : m_state(std::make_unique<State>(path))
{
}

AtomicFile::~AtomicFile() = default;

std::error_code AtomicFile::openError() const { return m_state->temporary.openError(); }

QIODevice& AtomicFile::device() { return m_state->device; }

std::error_code AtomicFile::failure() const
{
    if (const std::error_code error = openError())
        return error;
    return m_state->device.failure();
}

std::error_code AtomicFile::commit()
{
    if (const std::error_code error = failure())
        return error;
    if (m_state->committed)
        return { EINVAL, std::generic_category() };
    m_state->committed = true;
    return finishTemporary(m_state->temporary, m_state->device, m_state->path);
}

std::error_code writeFileAtomicallyReportingError(const QString& path, const std::function<void(QIODevice&)>& write)
{
    AtomicFile file(path);
    if (const std::error_code error = file.openError())
        return error;
    try {
        write(file.device());
    } catch (...) {
        // A writer that gave up because the device failed reports the device's reason.
        if (const std::error_code error = file.failure())
            return error;
        throw;
    }
    return file.commit();
}

std::error_code writeFileAtomicallyReportingError(const QString& path, const char* data, qint64 size)
{
    return writeFileAtomicallyReportingError(path, [&](QIODevice& device) { device.write(data, size); });
}

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write)
{
    if (const std::error_code error = writeFileAtomicallyReportingError(path, write))
        throwExportWriteFailure(path, error);
}

void writeFileAtomically(const QString& path, const char* data, qint64 size)
{
    if (const std::error_code error = writeFileAtomicallyReportingError(path, data, size))
        throwExportWriteFailure(path, error);
}

void writeOrThrow(QIODevice& device, const QByteArray& piece)
{
    // writeFileAtomically reports the device's own failure for whatever is thrown here.
    if (device.write(piece) != piece.size())
        throw VelotrineError::exportFailed(QStringLiteral("The file could not be written."));
}

std::error_code renameIntoPlace(const QString& from, const QString& to)
{
    if (std::error_code error = syncPath(QFile::encodeName(from), 0))
        return error;
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return atomicWriteErrno();
    return syncFolderOf(to);
}

} // namespace velotrine
