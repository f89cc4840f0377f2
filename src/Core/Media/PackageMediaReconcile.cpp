#include "Core/Media/PackageMediaReconcile.h"

#include "Core/Media/MediaImportCollection.h"
#include "Core/Media/MediaImportProbe.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Media/MediaLibraryPath.h"
#include "Core/Media/MediaOrder.h"
#include "Core/Media/PackageMediaJanitor.h"
#include "Core/Media/PackageTrash.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/Uuid.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace velotrine::PackageMediaJanitor {

namespace {

const QString kFreezePrefix = QStringLiteral("Media/Freeze/");
const QString kFreezeFolder = QStringLiteral("Media/Freeze");
const QString kTrashFolder = PackageTrash::kFolder.toString();
constexpr qint64 kSmallestUserFile = 64;
constexpr double kImageSeconds = 3.0;

QString lastComponentOf(const QString& relativePath) { return relativePath.sliced(relativePath.lastIndexOf(u'/') + 1); }

QString trashName(const std::optional<QUuid>& mediaID, const QString& relativePath)
{
    return mediaID ? PackageTrash::fileName(*mediaID, lastComponentOf(relativePath)) : lastComponentOf(relativePath);
}

bool existsAt(const QString& packageURL, const QString& relativePath)
{
    const std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
    return path && (QFileInfo::exists(*path) || QFileInfo(*path).isSymLink());
}

// A listed freeze file that sits in the trash (under its entry's trash name, or under its
// own name as an orphan) goes back to its place.
void bringBackListedFreezeFiles(const VelotrineProject& project, const QString& packageURL)
{
    const std::optional<QString> trash = resolvePackagePath(packageURL, kTrashFolder, PackagePathUse::write);
    if (!trash || !QFileInfo(*trash).isDir())
        return;
    for (const MediaReference& media : project.media) {
        if (!media.relativePath.startsWith(kFreezePrefix) || existsAt(packageURL, media.relativePath))
            continue;
        const std::optional<QString> destination
            = resolvePackagePath(packageURL, media.relativePath, PackagePathUse::write);
        if (!destination)
            continue;
        for (const QString& name : { trashName(media.id, media.relativePath), lastComponentOf(media.relativePath) }) {
            const QString trashed = QDir(*trash).filePath(name);
            const QFileInfo trashedInfo(trashed);
            if (trashedInfo.isSymLink() || !trashedInfo.isFile())
                continue;
            QDir().mkpath(QFileInfo(*destination).absolutePath());
            if (QFile::rename(trashed, *destination))
                break;
        }
    }
}

} // namespace

void sortCatalog(QList<MediaReference>& media) { MediaOrder::sort(media); }

QStringList orphanFreezeFiles(const VelotrineProject& project, const QString& packageURL)
{
    QStringList orphans;
    const std::optional<QString> folder = resolvePackagePath(packageURL, kFreezeFolder);
    if (!folder || !QFileInfo(*folder).isDir())
        return orphans;
    QSet<QString> listed;
    for (const MediaReference& media : project.media) {
        if (media.relativePath.startsWith(kFreezePrefix))
            listed.insert(media.relativePath);
    }
    // A link is no freeze file of ours: the sweep never moves what it points at.
    for (const QFileInfo& entry :
        QDir(*folder).entryInfoList(QDir::Files | QDir::System | QDir::NoSymLinks, QDir::Name)) {
        if (entry.isSymLink() || entry.suffix().toLower() != u"png")
            continue;
        const QString relative = kFreezePrefix + entry.fileName();
        if (!listed.contains(relative))
            orphans.append(relative);
    }
    return orphans;
}

void deleteOrphanFreezeFiles(const VelotrineProject& project, const QString& packageURL)
{
    ReconcileResult result;
    result.project = project;
    for (const QString& orphan : orphanFreezeFiles(project, packageURL))
        result.freezeFiles.append({ orphan, std::nullopt });
    VelotrineProject live = project;
    applyReconcile(result, live, packageURL);
}

namespace {

// The folders of the user's own media that the package has, resolved inside it.
QStringList userMediaFolders(const QString& packageURL)
{
    QStringList folders;
    for (const char16_t* folderName : { u"Media/Imported", u"Audio/Imported", u"Audio/Generated" }) {
        const std::optional<QString> folder = resolvePackagePath(packageURL, QStringView(folderName));
        if (folder && QFileInfo(*folder).isDir())
            folders.append(*folder);
    }
    return folders;
}

} // namespace

QStringList discoveredUserFiles(const QString& packageURL)
{
    QStringList found;
    const QDir package(QFileInfo(packageURL).canonicalFilePath());
    for (const QString& folder : userMediaFolders(packageURL)) {
        MediaImportService::forEachMediaFile(folder, [&](const QString& file) {
            const QFileInfo info(file);
            const QString lower = info.fileName().toLower();
            if (lower.startsWith(u"voiceover-") || lower.startsWith(u"tts-"))
                return;
            if (!info.isFile() || info.size() < kSmallestUserFile)
                return;
            // The walk enters no linked folder: only a link to a file can lead outside.
            if (info.isSymLink()) {
                const QString canonical = info.canonicalFilePath();
                if (canonical.isEmpty() || !isInsideFolder(package.path(), canonical))
                    return;
            }
            found.append(package.relativeFilePath(file));
        });
    }
    return found;
}

QStringList interruptedCopies(const QString& packageURL)
{
    static const QRegularExpression leftover(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    QStringList found;
    const QDir package(QFileInfo(packageURL).canonicalFilePath());
    for (const QString& folder : userMediaFolders(packageURL)) {
        // Links are neither entered nor listed: what is removed lies inside the package.
        QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QFileInfo info(walk.next());
            const QRegularExpressionMatch match = leftover.match(info.fileName());
            if (match.hasMatch() && MediaImportService::classify(match.captured(1)))
                found.append(package.relativeFilePath(info.absoluteFilePath()));
        }
    }
    return found;
}

ReconcileResult reconcile(const VelotrineProject& project, const QString& packageURL, const MediaProbe& probe)
{
    ReconcileResult result;
    result.project = project;
    VelotrineProject& copy = result.project;
    bringBackListedFreezeFiles(copy, packageURL);
    result.interruptedCopies = interruptedCopies(packageURL);

    const QList<MediaReference> unused = unusedFreezeMedia(copy);
    if (!unused.isEmpty()) {
        QSet<QUuid> ids;
        for (const MediaReference& media : unused) {
            ids.insert(media.id);
            result.removedIDs.append(media.id);
            if (existsAt(packageURL, media.relativePath))
                result.freezeFiles.append({ media.relativePath, media.id });
        }
        copy.media.removeIf([&](const MediaReference& media) { return ids.contains(media.id); });
    }
    for (const QString& orphan : orphanFreezeFiles(copy, packageURL)) {
        const bool noted = std::any_of(result.freezeFiles.cbegin(), result.freezeFiles.cend(),
            [&](const FreezeFile& file) { return file.relativePath == orphan; });
        if (!noted)
            result.freezeFiles.append({ orphan, std::nullopt });
    }

    // The walk finds files inside the package without following folder links: what it lists
    // exists, so only the other entries need a resolved existence test.
    const QStringList discovered = discoveredUserFiles(packageURL);
    const QSet<QString> onDisk(discovered.cbegin(), discovered.cend());
    const QSet<QUuid> referenced = referencedMediaIDs(copy);
    copy.media.removeIf([&](const MediaReference& media) {
        const bool vanished = !referenced.contains(media.id) && !MediaLibraryPath::isRecording(media.relativePath)
            && !media.isExternal && !onDisk.contains(media.relativePath) && !existsAt(packageURL, media.relativePath);
        if (vanished)
            result.removedIDs.append(media.id);
        return vanished;
    });

    QSet<QString> known;
    for (const MediaReference& media : std::as_const(copy.media))
        known.insert(media.relativePath);
    for (const QString& relative : discovered) {
        if (known.contains(relative))
            continue;
        const std::optional<MediaImportService::Kind> kind = MediaImportService::classify(relative);
        const std::optional<QString> path = resolvePackagePath(packageURL, relative);
        if (!kind || !path)
            continue;
        const MediaImportService::MediaMeasurement measured = MediaImportService::probe(*path, *kind, probe);
        MediaReference media;
        media.id = makeUuid();
        media.relativePath = relative;
        media.isExternal = false;
        if (measured.duration)
            media.duration = MediaTime(*measured.duration);
        else if (*kind == MediaImportService::Kind::image)
            media.duration = MediaTime(kImageSeconds);
        media.width = measured.width;
        media.height = measured.height;
        copy.media.append(media);
        result.added.append(media);
        known.insert(relative);
    }

    result.didChange = !result.removedIDs.isEmpty() || !result.added.isEmpty();
    if (result.didChange)
        sortCatalog(copy.media);
    return result;
}

bool applyReconcile(const ReconcileResult& result, VelotrineProject& liveProject, const QString& packageURL)
{
    bool changed = false;
    if (!result.removedIDs.isEmpty()) {
        const QSet<QUuid> removed(result.removedIDs.cbegin(), result.removedIDs.cend());
        const QSet<QUuid> used = referencedMediaIDs(liveProject);
        const qsizetype before = liveProject.media.size();
        liveProject.media.removeIf(
            [&](const MediaReference& media) { return removed.contains(media.id) && !used.contains(media.id); });
        changed = liveProject.media.size() != before;
    }
    if (!result.added.isEmpty()) {
        QSet<QString> paths;
        for (const MediaReference& media : std::as_const(liveProject.media))
            paths.insert(media.relativePath);
        for (const MediaReference& media : result.added) {
            if (!paths.contains(media.relativePath)) {
                liveProject.media.append(media);
                paths.insert(media.relativePath);
                changed = true;
            }
        }
    }
    if (changed)
        sortCatalog(liveProject.media);
    for (const QString& leftover : result.interruptedCopies) {
        const std::optional<QString> path = resolvePackagePath(packageURL, leftover, PackagePathUse::write);
        if (path && QFileInfo(*path).isFile() && !QFileInfo(*path).isSymLink())
            QFile::remove(*path);
    }

    if (!result.freezeFiles.isEmpty()) {
        QSet<QString> listed;
        for (const MediaReference& media : std::as_const(liveProject.media))
            listed.insert(media.relativePath);
        const std::optional<QString> trash = resolvePackagePath(packageURL, kTrashFolder, PackagePathUse::write);
        for (const FreezeFile& file : result.freezeFiles) {
            // The live project may list the file again (an undo while the reconcile ran).
            if (listed.contains(file.relativePath) || !trash)
                continue;
            const std::optional<QString> path
                = resolvePackagePath(packageURL, file.relativePath, PackagePathUse::write);
            if (!path || !QFileInfo(*path).isFile())
                continue;
            if (!QDir().mkpath(*trash))
                break;
            const QString target = QDir(*trash).filePath(trashName(file.mediaID, file.relativePath));
            QFile::remove(target);
            QFile::rename(*path, target);
        }
    }
    return changed;
}

VelotrineProject mergeCatalog(const VelotrineProject& source, VelotrineProject target)
{
    QSet<QString> paths;
    for (const MediaReference& media : std::as_const(target.media))
        paths.insert(media.relativePath);
    bool added = false;
    for (const MediaReference& media : source.media) {
        if (!paths.contains(media.relativePath)) {
            target.media.append(media);
            added = true;
        }
    }
    if (added)
        sortCatalog(target.media);
    return target;
}

} // namespace velotrine::PackageMediaJanitor
