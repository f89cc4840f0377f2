#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <system_error>

class QIODevice;

namespace velotrine {

// The one writer of every file the program produces. The bytes go to a temporary file in the
// destination's folder; every write, the flush and `fdatasync` are checked and the size on disk
// is compared with the size written before the temporary is renamed over the destination. On
// any failure (or an exception thrown by `write`) the temporary is removed and the previous file
// stays byte for byte. Any thread.
//
// A file being written: its bytes go to an unlinked temporary (O_TMPFILE, or a hidden name
// beside the destination where the file system has none), so a killed process leaves nothing.
// `commit` flushes, checks the size, syncs and renames into place; an uncommitted file is
// dropped when it ends. One thread at a time.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The failure to make the temporary, or none; `device` may be used only without one.
    std::error_code openError() const;
    // Write-only, seekable; the first failed write sticks and `commit` returns it.
    QIODevice& device();
    std::error_code failure() const;
    std::error_code commit();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// The error of the first step that failed, or none. An exception thrown by `write` is passed on
// unless the device had already failed, in which case that failure is returned.
std::error_code writeFileAtomicallyReportingError(const QString& path, const std::function<void(QIODevice&)>& write);
std::error_code writeFileAtomicallyReportingError(const QString& path, const char* data, qint64 size);

// As above for the files an export produces; a failure throws VelotrineError::diskFull when the
// disk (or the quota) is full and VelotrineError::exportFailed naming the file and the system's
// reason otherwise.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);
void writeFileAtomically(const QString& path, const char* data, qint64 size);

// Inside writeFileAtomically's `write`, for a file written piece by piece as it is made: writes
// the piece, and throws at the first write that fails, so the export ends there with the
// device's failure (VelotrineError::diskFull for a full disk) and not after making the rest.
void writeOrThrow(QIODevice& device, const QByteArray& piece);

// True for the errors that mean "no space left" (ENOSPC, EDQUOT).
bool isDiskFullError(std::error_code error);
// The system's text of a failed write of `path`: "Could not write “name”: reason."
QString fileWriteFailureText(const QString& path, std::error_code error);

// Renames a finished file over `to` so that, even after a power cut, the name holds either the
// previous file or the complete new one: the file's data reaches the disk before the rename,
// and the folder's entry after it. The error of the first step that failed (the file stays
// where it was then), or none.
std::error_code renameIntoPlace(const QString& from, const QString& to);

// Stands in for write(2) in the writer while it lives, so tests can fill the disk after some
// bytes; one at a time, any thread. The hook returns what write(2) would and sets errno.
class ScopedFileWriteHook {
public:
    using Hook = std::function<ssize_t(int fd, const char* data, size_t size)>;
    explicit ScopedFileWriteHook(Hook hook);
    ~ScopedFileWriteHook();
    ScopedFileWriteHook(const ScopedFileWriteHook&) = delete;
    ScopedFileWriteHook& operator=(const ScopedFileWriteHook&) = delete;
};

} // namespace velotrine
