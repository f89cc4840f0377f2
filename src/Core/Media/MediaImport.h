#pragma once

#include "Core/Media/MediaImportService.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velotrine {

class MediaProbe;

// Copying media into the open package. Files land under Media/Imported/ (video, images)
// and Audio/Imported/ (audio): a file given directly under a fresh unique name, the files of
// a given folder under the folder's structure, replacing what lies there (in place; a file
// that is already that destination is left as it is). Each copy is measured; the project
// itself is not changed (the caller adds the references and clips through its commands).
namespace MediaImportService {

// Runs the import on the calling thread, one entry after another. Throws
// VelotrineError::commandValidation "No supported media files found" (before any folder is
// made) or "Could not import media", and SystemError when a folder or a copy fails (the
// import stops there; the files copied so far stay).
QList<PreparedItem> importFilesNow(const QStringList& paths, const QString& packagePath, const MediaProbe& mediaProbe);

// The same on the global thread pool; the future carries the error. The caller drops a
// result that arrives for a project that is no longer open.
QFuture<QList<PreparedItem>> importFiles(
    const QStringList& paths, const QString& packagePath, std::shared_ptr<const MediaProbe> mediaProbe);

// Copies a custom cursor image to Media/Cursors/<stem>-XXXXXXXX.<ext> and returns its
// package-relative path. Throws SystemError on a file failure. Any thread.
QString importCursorImage(const QString& source, const QString& packagePath);

} // namespace MediaImportService

} // namespace velotrine
