#include "Core/Media/MediaImport.h"
#include "Core/Utilities/ConcurrentRun.h"

#include "Core/Media/MediaImportCollection.h"
#include "Core/Media/MediaImportProbe.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/FileCopy.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/ReadAccess.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cerrno>

namespace velotrine::MediaImportService {

namespace {

constexpr double kImageSeconds = 3.0;

SystemError folderError(const QString& path)
{
    const SystemError cause = SystemError::posix(errno ? errno : EIO);
    return SystemError(cause.domain(), cause.code(), cause.description() + QStringLiteral(": ") + path);
}

// The absolute path of a package-relative destination, refused when it would leave the
// package (a folder name or a link inside the package could point elsewhere).
QString packageDestination(const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> resolved = resolvePackagePath(packageURL, relativePath);
    if (!resolved)
        throw SystemError(QString::fromUtf8(SystemError::posixDomain), EACCES,
            QStringLiteral("Destination outside the package: ") + relativePath);
    return *resolved;
}

void makeImportFolder(const QString& path)
{
    errno = 0;
    if (!QDir().mkpath(path))
        throw folderError(path);
}

QString relativeTo(const QString& packageURL, const QString& absolute)
{
    // Destinations come canonical from resolvePackagePath, so the base must be canonical too.
    return QDir(QFileInfo(packageURL).canonicalFilePath()).relativeFilePath(absolute);
}

// Why nothing of the file could be shown or heard, in words that name it; none for a file
// the probe decodes. An unreadable file is left to the copy, which says why.
std::optional<QString> refusalOf(const QString& path, const MediaProbe& mediaProbe)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    if (const std::optional<int> unreadable = ReadAccess::failure(path))
        return ReadAccess::refusalText(path, *unreadable);
    if (file.size() == 0)
        return QStringLiteral("\u201C%1\u201D is empty").arg(file.fileName());
    if (!mediaProbe.decodes(path))
        return QStringLiteral("\u201C%1\u201D is not a movie, sound or picture this program can read")
            .arg(file.fileName());
    return std::nullopt;
}

} // namespace

QList<PreparedItem> importFilesNow(const QStringList& paths, const QString& packageURL, const MediaProbe& mediaProbe,
    const ImportDestinationHook& willWrite, const ImportRefusalHook& refused)
{
    QList<ImportEntry> entries = collectImportEntries(paths);
    QStringList refusals;
    // A file or folder that cannot be read says so; it is not "no media". A listed file is
    // refused below with the others.
    for (const QString& path : paths) {
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        if (std::any_of(
                entries.begin(), entries.end(), [&](const ImportEntry& entry) { return entry.path == absolute; }))
            continue;
        if (const std::optional<int> unreadable = ReadAccess::failure(path);
            unreadable && !ReadAccess::isMissing(*unreadable))
            refusals.append(ReadAccess::refusalText(path, *unreadable));
    }
    if (entries.isEmpty())
        throw VelotrineError::commandValidation(
            refusals.isEmpty() ? QStringLiteral("No supported media files found") : refusals.join(u'\n'));
    if (refused)
        for (const QString& refusal : std::as_const(refusals))
            refused(refusal);
    entries.removeIf([&](const ImportEntry& entry) {
        const std::optional<QString> refusal = classify(entry.path) ? refusalOf(entry.path, mediaProbe) : std::nullopt;
        if (refusal) {
            refusals.append(*refusal);
            if (refused)
                refused(*refusal);
        }
        return refusal.has_value();
    });
    if (entries.isEmpty())
        throw VelotrineError::commandValidation(refusals.join(u'\n'));
    const QString mediaFolder = QStringLiteral("Media/Imported");
    const QString audioFolder = QStringLiteral("Audio/Imported");
    makeImportFolder(packageDestination(packageURL, mediaFolder));
    makeImportFolder(packageDestination(packageURL, audioFolder));

    QList<PreparedItem> items;
    QStringList copied;
    try {
        for (const ImportEntry& entry : entries) {
            const std::optional<Kind> kind = classify(entry.path);
            if (!kind)
                continue;
            const QString folder = *kind == Kind::audio ? audioFolder : mediaFolder;
            QString destination;
            if (entry.relativeSubpath) {
                destination = packageDestination(packageURL, folder + u'/' + *entry.relativeSubpath);
                if (!isSameFile(entry.path, destination)) {
                    const QFileInfo kept(destination);
                    destination = packageDestination(packageURL,
                        QFileInfo(folder + u'/' + *entry.relativeSubpath).path() + u'/'
                            + freeFileName(kept.fileName(), kept.absolutePath()));
                }
            } else {
                destination = packageDestination(
                    packageURL, folder + u'/' + uniqueFileName(entry.path, packageDestination(packageURL, folder)));
            }
            const QString relativePath = relativeTo(packageURL, destination);
            if (!isSameFile(entry.path, destination)) {
                makeImportFolder(QFileInfo(destination).absolutePath());
                if (willWrite)
                    willWrite(relativePath);
                copied.append(destination);
                copyFileReplacing(entry.path, destination);
            }

            const MediaMeasurement measured = probe(destination, *kind, mediaProbe);
            PreparedItem item;
            item.kind = *kind;
            item.defaultTrack = defaultTrack(*kind);
            item.clipKind = clipKind(*kind, item.defaultTrack);
            item.media.id = makeUuid();
            item.media.relativePath = relativePath;
            item.media.isExternal = false;
            if (measured.duration)
                item.media.duration = MediaTime(*measured.duration);
            else if (*kind == Kind::image)
                item.media.duration = MediaTime(kImageSeconds);
            item.media.width = measured.width;
            item.media.height = measured.height;
            items.append(item);
        }
    } catch (...) {
        // Nothing of a failed import stays: the project is not changed, so neither is the package.
        for (const QString& file : std::as_const(copied))
            QFile::remove(file);
        throw;
    }
    if (items.isEmpty())
        throw VelotrineError::commandValidation(QStringLiteral("Could not import media"));
    return items;
}

QFuture<QList<PreparedItem>> importFiles(const QStringList& paths, const QString& packageURL,
    std::shared_ptr<const MediaProbe> mediaProbe, ImportDestinationHook willWrite, ImportRefusalHook refused)
{
    return runKeepingErrors(
        nullptr, [paths, packageURL, mediaProbe, willWrite = std::move(willWrite), refused = std::move(refused)] {
            return importFilesNow(paths, packageURL, *mediaProbe, willWrite, refused);
        });
}

QString importCursorImage(const QString& source, const QString& packageURL)
{
    const QString folder = packageDestination(packageURL, QStringLiteral("Media/Cursors"));
    makeImportFolder(folder);
    const QString destination = QDir(folder).filePath(uniqueFileName(source, folder));
    copyFileReplacing(source, destination);
    return relativeTo(packageURL, destination);
}

} // namespace velotrine::MediaImportService
