#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <system_error>

class QIODevice;

namespace velotrine {

// Writes a file the export produces through a temporary file in the same folder that is renamed into place only
// when `write` returns normally: a failure (or an exception thrown by `write`) leaves the
// previous file untouched and no partial file behind. Failures of the file system throw
// VelotrineError::exportFailed naming the file. Any thread.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);
void writeFileAtomically(const QString& path, const char* data, qint64 size);

// Renames a finished file over `to` so that, even after a power cut, the name holds either the
// previous file or the complete new one: the file's data reaches the disk before the rename,
// and the folder's entry after it. The error of the first step that failed (the file stays
// where it was then), or none.
std::error_code renameIntoPlace(const QString& from, const QString& to);

} // namespace velotrine
