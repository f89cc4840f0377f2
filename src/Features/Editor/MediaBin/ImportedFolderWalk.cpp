#include "Features/Editor/MediaBin/ImportedFolderWalk.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {

namespace {

constexpr time_t kImportedFolderSettleSeconds = 2;

bool importedFolderSettled(const timespec& modified)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - modified.tv_sec > kImportedFolderSettleSeconds;
}

// The folders a directory lists. The entries' own types decide, so the files beside the
// folders are never asked for their status; only an entry whose type the file system leaves
// open is, without following links.
QList<QByteArray> importedFolderChildren(const QByteArray& path)
{
    QList<QByteArray> children;
    DIR* directory = ::opendir(path.constData());
    if (!directory)
        return children;
    const int descriptor = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue; // hidden entries, "." and ".."
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            isFolder
                = ::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            children.append(QByteArray(entry->d_name));
    }
    ::closedir(directory);
    return children;
}

} // namespace

QStringList ImportedFolderWalk::collect(const QString& root)
{
    QStringList found;
    QHash<QByteArray, Folder> seen;
    const QByteArray top = QFile::encodeName(QDir::cleanPath(QDir(root).absolutePath()));
    walk(top, QString(), found, seen);
    // What this root no longer holds goes; the folders of other roots stay.
    const QByteArray below = top + '/';
    m_folders.removeIf([&](const QHash<QByteArray, Folder>::iterator& it) {
        return (it.key() == top || it.key().startsWith(below)) && !seen.contains(it.key());
    });
    for (auto it = seen.begin(); it != seen.end(); ++it)
        m_folders.insert(it.key(), std::move(it.value()));
    return found;
}

void ImportedFolderWalk::walk(
    const QByteArray& path, const QString& relative, QStringList& found, QHash<QByteArray, Folder>& seen)
{
    struct stat status { };
    // No following: a link is never a folder here, so no link is entered.
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    const auto known = m_folders.constFind(path);
    Folder folder;
    if (known != m_folders.cend() && known->modified.tv_sec == status.st_mtim.tv_sec
        && known->modified.tv_nsec == status.st_mtim.tv_nsec && importedFolderSettled(status.st_mtim)) {
        folder = *known;
    } else {
        // The time is taken before the entries, so a change while they are read shows next time.
        folder.modified = status.st_mtim;
        folder.children = importedFolderChildren(path);
    }
    const QList<QByteArray> children = folder.children;
    seen.insert(path, std::move(folder));
    for (const QByteArray& child : children) {
        const QString name = QFile::decodeName(child);
        const QString childRelative = relative.isEmpty() ? name : relative + u'/' + name;
        found.append(childRelative);
        walk(path + '/' + child, childRelative, found, seen);
    }
}

} // namespace velotrine
