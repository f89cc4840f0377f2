#include "Services/Transcription/TemporaryRunLock.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine::TemporaryRunLock {

namespace {

constexpr char kPrefix[] = ".velotrine-run-";
constexpr char kSuffix[] = ".lock";
constexpr int kAttempts = 8;

// This process's run and the lock it holds in each folder; the descriptors stay open until
// the process ends, which is what lets the lock go with it.
struct Held {
    const QString runID = uuidString(makeUuid());
    std::mutex mutex;
    QHash<QString, int> locks; // folder -> descriptor; guarded by mutex
};

Held& held()
{
    static Held run;
    return run;
}

QByteArray lockPath(const QString& folder, const QString& runID)
{
    return QFile::encodeName(QDir(folder).filePath(QLatin1String(kPrefix) + runID + QLatin1String(kSuffix)));
}

bool namesTheOpenFile(int fd, const QByteArray& path)
{
    struct stat open { };
    struct stat named { };
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// The lock file at `path` opened for locking when it is a file of this user, else -1 (errno
// ENOENT when nothing is there).
int openLockFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

VelotrineError cannotLock(int error)
{
    return VelotrineError::transcriptionFailed(
        QStringLiteral("Could not make a temporary file: %1.").arg(QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

QString runInFolder(const QString& folder)
{
    Held& run = held();
    const std::lock_guard guard(run.mutex);
    const QString key = QDir(folder).absolutePath();
    const QByteArray path = lockPath(key, run.runID);
    if (const auto found = run.locks.constFind(key); found != run.locks.cend()) {
        if (namesTheOpenFile(*found, path))
            return run.runID;
        ::close(*found);
        run.locks.erase(found);
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            throw cannotLock(errno);
        // Another run's sweep may take the new file away before it is locked: then again.
        if (::flock(fd, LOCK_EX) == 0 && namesTheOpenFile(fd, path)) {
            run.locks.insert(key, fd);
            return run.runID;
        }
        ::close(fd);
    }
    throw cannotLock(EAGAIN);
}

bool isRunning(const QString& folder, const QString& runID)
{
    if (runID.compare(held().runID, Qt::CaseInsensitive) == 0)
        return true;
    const int fd = openLockFile(lockPath(folder, runID));
    if (fd < 0)
        return errno != ENOENT; // a lock that is not this user's file is left to its owner
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

void removeEndedLocks(const QString& folder)
{
    static const QRegularExpression name(u'^' + QRegularExpression::escape(QLatin1String(kPrefix))
        + QStringLiteral("([0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12})")
        + QRegularExpression::escape(QLatin1String(kSuffix)) + u'$');
    const QStringList entries = QDir(folder).entryList(
        { QLatin1String(kPrefix) + u'*' }, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch() || match.captured(1).compare(held().runID, Qt::CaseInsensitive) == 0)
            continue;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(entry));
        const int fd = openLockFile(path);
        if (fd < 0)
            continue;
        // Taken while it is removed, so a run that just made it finds it gone and makes another.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && namesTheOpenFile(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace velotrine::TemporaryRunLock
