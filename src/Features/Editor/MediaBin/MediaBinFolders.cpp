#include "Features/Editor/MediaBin/MediaBinFolders.h"

#include "Core/Media/MediaLibraryPath.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine::MediaBinFolders {

namespace {

// Appends the folders below the open directory `folder` (a path relative to the walk's root in
// `relative`), and closes it. The directory entries' own types decide, so the thousands of files
// beside the folders are never asked for their status; only an entry whose type the file system
// leaves open is. Children open relative to their parent, so the kernel never walks the whole
// path again, and O_NOFOLLOW keeps links out.
void appendImportedFolders(int folder, const QString& relative, QStringList& found)
{
    DIR* directory = ::fdopendir(folder);
    if (!directory) {
        ::close(folder);
        return;
    }
    const int descriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue; // hidden entries, "." and ".."
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            // No following: a link is never a folder here, so no link is entered.
            isFolder
                = ::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        if (!isFolder)
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        QString child = relative.isEmpty() ? name : relative + u'/' + name;
        found.append(child);
        const int opened = ::openat(descriptor, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (opened >= 0)
            appendImportedFolders(opened, child, found);
    }
    ::closedir(directory);
}

} // namespace

QStringList collectImported(const QString& root)
{
    QStringList found;
    if (!QFileInfo(root).isDir())
        return found;
    const int opened
        = ::open(QFile::encodeName(QDir(root).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened >= 0)
        appendImportedFolders(opened, QString(), found);
    return found;
}

QSet<QString> knownFolders(const std::optional<QString>& packagePath, const QSet<QString>& mediaFolders)
{
    if (!packagePath)
        return {};
    QSet<QString> folders = mediaFolders;
    for (const char16_t* base : { u"Media/Imported", u"Audio/Imported" }) {
        const std::optional<QString> root = resolvePackagePath(*packagePath, QStringView(base));
        if (!root)
            continue;
        for (const QString& relative : collectImported(*root))
            folders.insert(QStringLiteral("Imported/") + relative);
    }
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
