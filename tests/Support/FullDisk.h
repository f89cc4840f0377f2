#pragma once

#include "Core/Utilities/AtomicFileWrite.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <memory>

#include <sys/mount.h>
#include <unistd.h>

namespace velotrine::test {

// The file writer sees a disk with `freeBytes` left: writes beyond them fail with ENOSPC, as a
// full file system fails them.
class ScopedDiskFreeBytes {
public:
    explicit ScopedDiskFreeBytes(qint64 freeBytes)
        : m_left(std::make_shared<std::atomic<qint64>>(freeBytes))
        , m_hook([left = m_left](int fd, const char* data, size_t size) -> ssize_t {
            const qint64 room = left->load();
            if (room <= 0) {
                errno = ENOSPC;
                return -1;
            }
            const size_t allowed = size_t(std::min<qint64>(room, qint64(size)));
            const ssize_t written = ::write(fd, data, allowed);
            if (written > 0)
                left->fetch_sub(written);
            return written;
        })
    {
    }

private:
    std::shared_ptr<std::atomic<qint64>> m_left;
    ScopedFileWriteHook m_hook;
};

// A real tmpfs of `sizeBytes` mounted in a temporary folder (needs root); `fillLeaving()`
// fills it with a file so that about `freeBytes` stay free. Unmounted when it ends.
class SmallTmpfs {
public:
    explicit SmallTmpfs(qint64 sizeBytes)
    {
        if (!m_dir.isValid() || ::geteuid() != 0)
            return;
        const QByteArray options = "size=" + QByteArray::number(sizeBytes);
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes a filler until the disk is full, then gives back `freeBytes` (whole pages).
    void fillLeaving(qint64 freeBytes)
    {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) { }
        filler.close();
        filler.resize(std::max<qint64>(0, filler.size() - filler.size() % 4096 - freeBytes));
    }

    // Removes the filler: the disk has room again.
    void freeSpace() { QFile::remove(filePath(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace velotrine::test
