#include "Features/Editor/MediaBin/MediaBinFolders.h"

#include "Core/Media/MediaLibraryPath.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

namespace velotrine::MediaBinFolders {

namespace {

// Appends the folders below `folder` (a path relative to the walk's root in `relative`). The
// directory entries' own types decide, so the thousands of files beside the folders are
// never asked for their status; only an entry whose type the file system leaves open is.
void appendImportedFolders(const QByteArray& folder, const QString& relative, QStringList& found)
{
    DIR* directory = ::opendir(folder.constData());
    if (!directory)
        return;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue; // hidden entries, "." and ".."
        const QByteArray path = folder + '/' + entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            // lstat: a link is never a folder here, so no link is entered.
            isFolder = ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
        }
        if (!isFolder)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        const QString child = relative.isEmpty() ? name : relative + u'/' + name;
        found.append(child);
        appendImportedFolders(path, child, found);
    }
    ::closedir(directory);
}

} // namespace

QStringList collectImported(const QString& root)
{
    QStringList found;
    if (!QFileInfo(root).isDir())
        return found;
    appendImportedFolders(QFile::encodeName(QDir(root).absolutePath()), QString(), found);
    return found;
}

QSet<QString> knownFolders(const std::optional<QString>& packagePath, const QList<MediaReference>& media)
{
    if (!packagePath)
        return {};
    QSet<QString> folders;
    for (const char16_t* base : { u"Media/Imported", u"Audio/Imported" }) {
        const std::optional<QString> root = resolvePackagePath(*packagePath, QStringView(base));
        if (!root)
            continue;
        for (const QString& relative : collectImported(*root))
            folders.insert(QStringLiteral("Imported/") + relative);
    }
    folders.unite(MediaBinBrowsing::foldersFromMedia(media));
    return folders;
}

bool createImportedFolder(const QString& packagePath, const QString& binFolder)
{
    const std::optional<QString> target
        = resolvePackagePath(packagePath, MediaBinBrowsing::newFolderDiskPath(binFolder), PackagePathUse::write);
    if (!target)
        return false;
    QDir().mkpath(*target); // a failure is not reported: the folder lists until the next refresh
    return true;
}

std::optional<QString> revealableFolder(const QString& packagePath, const QString& binFolder)
{
    const std::optional<QString> disk = MediaLibraryPath::diskURL(binFolder, packagePath);
    if (!disk)
        return std::nullopt;
    const QString base = QDir::cleanPath(QDir(packagePath).absolutePath());
    const QString absolute = QDir::cleanPath(*disk);
    if (!absolute.startsWith(base + u'/'))
        return std::nullopt;
    const std::optional<QString> resolved = resolvePackagePath(packagePath, QStringView(absolute).mid(base.size() + 1));
    if (!resolved || !QFileInfo::exists(*resolved))
        return std::nullopt;
    return resolved;
}

std::optional<QString> revealableFile(const QString& packagePath, const MediaReference& media)
{
    return resolvePackagePath(packagePath, media.relativePath);
}

} // namespace velotrine::MediaBinFolders
