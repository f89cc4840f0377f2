#include "Core/Utilities/PackagePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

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

std::optional<QString> resolvePackagePath(const QString& packagePath, QStringView relativePath)
{
    if (!isSafeRelativePath(relativePath))
        return std::nullopt;
    const QString root = QFileInfo(packagePath).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QString joined = root + u'/' + relativePath.toString();
    const QString canonical = canonicalAsFarAsExists(joined);
    if (canonical.isEmpty() || !canonical.startsWith(root + u'/'))
        return std::nullopt;
    return canonical;
}

std::optional<QString> resolvePackageEntryPath(const QString& packageRoot, QStringView relativePath)
{
    if (!resolvePackagePath(packageRoot, relativePath))
        return std::nullopt;
    return QFileInfo(packageRoot).canonicalFilePath() + u'/' + relativePath.toString();
}

} // namespace velotrine
