#pragma once

#include "Core/Media/MediaImportService.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velotrine {

class MediaProbe;

// Copying media into the open package. Files land under Media/Imported/ (video, images)
// and Audio/Imported/ (audio): a file given directly under a fresh unique name, the files of
// a given folder under the folder's structure. A folder's file never replaces what lies at
// its path (it may be media of the project): it takes the first free "-2", "-3"... name
// there; a file that is already its destination is left as it is and not copied. Each copy
// is measured; the project itself is not changed (the caller adds the references and clips
// through its commands).
namespace MediaImportService {

// Told of each package-relative destination just before its copy starts, on the import's
// thread: the files an import wrote are exactly those it was told of.
using ImportDestinationHook = std::function<void(const QString& relativePath)>;
// Told, on the import's thread, of each file left out because nothing in it can be shown or
// heard (empty, or no picture or sound the probe decodes), in words that name it.
using ImportRefusalHook = std::function<void(const QString& reason)>;

// Runs the import on the calling thread, one entry after another; a file the probe cannot
// decode is left out (and told of), never copied, and so is a given file or folder that
// cannot be read ("“name” cannot be read: permission denied"). Throws
// VelotrineError::commandValidation "No supported media files found" (before any folder is
// made; the unreadable paths' reasons instead when there are any), the reasons of the files
// left out when no file is left, or "Could not import media", and SystemError when a folder
// or a copy fails (the import stops there and removes the files it copied).
QList<PreparedItem> importFilesNow(const QStringList& paths, const QString& packageURL, const MediaProbe& mediaProbe,
    const ImportDestinationHook& willWrite = {}, const ImportRefusalHook& refused = {});

// The same on the global thread pool; the future carries the error. The caller drops a
// result that arrives for a project that is no longer open.
QFuture<QList<PreparedItem>> importFiles(const QStringList& paths, const QString& packageURL,
    std::shared_ptr<const MediaProbe> mediaProbe, ImportDestinationHook willWrite = {}, ImportRefusalHook refused = {});

// Copies a custom cursor image to Media/Cursors/<stem>-XXXXXXXX.<ext> and returns its
// package-relative path. Throws SystemError on a file failure. Any thread.
QString importCursorImage(const QString& source, const QString& packageURL);

} // namespace MediaImportService

} // namespace velotrine
