#include "Core/Utilities/FolderTreeWalk.h"

#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"

#include <QDir>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velotrine {

namespace {

void walkBelow(const QString& folder, const std::function<FolderWalkStep(const QFileInfo&)>& visit)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        const FolderWalkStep step = visit(entry);
        if (step == FolderWalkStep::proceed && !entry.isSymLink() && entry.isDir())
            walkBelow(entry.filePath(), visit);
    }
}

// The entry itself must sit in a folder inside the container: the entry is never resolved,
// so a link is judged by where it stands, not by where it points.
bool standsInside(const QString& path, const QString& container)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    return isInsideFolder(container, info.absolutePath());
}

void removeEntry(const QString& path, const QString& container)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status { };
    if (::lstat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return;
        throw SystemError::posix(errno);
    }
    if (!standsInside(path, container))
        throw SystemError::posix(EXDEV);
    if (S_ISDIR(status.st_mode)) {
        const QStringList names
            = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
        for (const QString& name : names)
            removeEntry(path + u'/' + name, container);
        if (::rmdir(native.constData()) != 0)
            throw SystemError::posix(errno);
        return;
    }
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        throw SystemError::posix(errno);
}

} // namespace

void walkFolderTree(const QString& folder, const std::function<FolderWalkStep(const QFileInfo&)>& visit)
{
    walkBelow(folder, visit);
}

bool removeTreeWithoutFollowingLinks(const QString& path, const QString& container)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENOENT)
        return true;
    if (!standsInside(path, container))
        return false;
    removeEntry(path, container);
    return true;
}

} // namespace velotrine
