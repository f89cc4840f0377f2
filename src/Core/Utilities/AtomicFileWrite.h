#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace velotrine {

// Writes a file the export produces through a temporary file in the same folder that is renamed into place only
// when `write` returns normally: a failure (or an exception thrown by `write`) leaves the
// previous file untouched and no partial file behind. Failures of the file system throw
// VelotrineError::exportFailed naming the file. Any thread.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);
void writeFileAtomically(const QString& path, const char* data, qint64 size);

} // namespace velotrine
