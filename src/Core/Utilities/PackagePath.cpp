#include "Core/Utilities/PackagePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>

#include <sys/stat.h>

namespace velotrine {

namespace {

// Canonicalises the longest existing prefix of an absolute, clean path and appends the rest.
QString canonicalAsFarAsExists(const QString& absolutePath)
{
    QString existing = QDir::cleanPath(absolutePath);
    QStringList missing;
    while (!existing.isEmpty()) {
        const QFileInfo info(existing);
        if (info.exists() || info.isSymLink()) {
            QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return {}; // a dangling link: refuse rather than guess where it leads
            for (auto it = missing.crbegin(); it != missing.crend(); ++it)
                canonical += u'/' + *it;
            return canonical;
        }
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            break;
        missing.append(existing.mid(slash + 1));
        existing.truncate(slash);
    }
    return {};
}

} // namespace

bool isSafeRelativePath(QStringView relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWith(u'/') || relativePath.contains(QChar(0)))
        return false;
    // No file system takes a longer path, and walking its components is what costs: a huge
    // one is refused before anything looks at them. A UTF-8 byte count is never below the
    // UTF-16 length, so only short enough texts are encoded to count their bytes.
    if (relativePath.size() > PATH_MAX || relativePath.toUtf8().size() > PATH_MAX)
        return false;
    for (const QStringView component : relativePath.split(u'/')) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return false;
    }
    return true;
}

bool isInsideFolder(const QString& folder, const QString& path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString canonical = canonicalAsFarAsExists(QFileInfo(path).absoluteFilePath());
    if (canonical.isEmpty())
        return false;
    return canonical == root || canonical.startsWith(root + u'/');
}

std::optional<QString> resolvePackagePath(const QString& packageURL, QStringView relativePath)
{
    if (!isSafeRelativePath(relativePath))
        return std::nullopt;
    const QString root = QFileInfo(packageURL).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QString joined = root + u'/' + relativePath.toString();
    const QString canonical = canonicalAsFarAsExists(joined);
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/'))
        return std::nullopt;
    return canonical;
}

std::optional<QString> resolvePackagePath(const QString& packageURL, QStringView relativePath, PackagePathUse use)
{
    const std::optional<QString> resolved = resolvePackagePath(packageURL, relativePath);
    if (!resolved || use == PackagePathUse::read)
        return resolved;
    QString path = QFileInfo(packageURL).canonicalFilePath();
    const QList<QStringView> components = relativePath.split(u'/');
    for (qsizetype index = 0; index < components.size(); ++index) {
        path += u'/' + components[index].toString();
        struct stat info { };
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            if (errno == ENOENT)
                break; // the rest is made by the writer
            return std::nullopt;
        }
        if (S_ISLNK(info.st_mode))
            return std::nullopt;
        const bool last = index + 1 == components.size();
        if (!S_ISDIR(info.st_mode) && (!last || !S_ISREG(info.st_mode)))
            return std::nullopt;
    }
    return QFileInfo(packageURL).canonicalFilePath() + u'/' + relativePath.toString();
}

std::optional<QString> resolvePackageFileForReplacing(const QString& packageURL, QStringView relativePath)
{
    if (!isSafeRelativePath(relativePath))
        return std::nullopt;
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    QString folder = QFileInfo(packageURL).canonicalFilePath();
    if (folder.isEmpty())
        return std::nullopt;
    if (slash > 0) {
        const std::optional<QString> resolved
            = resolvePackagePath(packageURL, relativePath.first(slash), PackagePathUse::write);
        if (!resolved)
            return std::nullopt;
        folder = *resolved;
    }
    const QString entry = folder + u'/' + relativePath.sliced(slash + 1).toString();
    struct stat info { };
    if (::lstat(QFile::encodeName(entry).constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return std::nullopt;
    return entry;
}

std::optional<QString> resolvePackageEntryPath(const QString& packageURL, QStringView relativePath)
{
    if (!resolvePackagePath(packageURL, relativePath))
        return std::nullopt;
    return QFileInfo(packageURL).canonicalFilePath() + u'/' + relativePath.toString();
}

} // namespace velotrine
