#include "App/ProjectPackageNames.h"

#include "Core/Persistence/ProjectPackageStore.h"

#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace velotrine::ProjectPackageNames {

namespace {

QString packageFileName(const QString& base)
{
    return base + u'.' + QLatin1String(ProjectPackageStore::packageExtension);
}

} // namespace

QString baseName(const QString& title, const QString& emptyName)
{
    QString base = title;
    base.replace(u'/', u'-').replace(u':', u'-');
    base = base.trimmed();
    qsizetype dots = 0;
    while (dots < base.size() && base.at(dots) == u'.')
        ++dots;
    base = base.mid(dots).trimmed();
    return base.isEmpty() ? emptyName : base;
}

QString uniquePackagePath(const QString& title, const QString& folder)
{
    const QString base = baseName(title, QStringLiteral("Untitled Project"));
    return nextFreePackagePath(QDir(folder).filePath(packageFileName(base)));
}

QString renamedPackagePath(const QString& packageURL, const QString& title)
{
    const QString package = packageFolder(packageURL);
    const QString candidate
        = QDir(QFileInfo(package).path()).filePath(packageFileName(baseName(title, QStringLiteral("Untitled"))));
    if (QDir::cleanPath(candidate) == package)
        return package;
    return nextFreePackagePath(candidate);
}

QString renamePackageIfNeeded(const QString& packageURL, const QString& title)
{
    const QString package = packageFolder(packageURL);
    const QString target = renamedPackagePath(package, title);
    if (target == package)
        return package;
    if (std::rename(QFile::encodeName(package).constData(), QFile::encodeName(target).constData()) != 0) {
        const SystemError cause = SystemError::posix(errno);
        throw SystemError(cause.domain(), cause.code(),
            QStringLiteral("Could not rename “%1”: %2.").arg(QFileInfo(package).fileName(), cause.description()));
    }
    return target;
}

QString titleAfterSaveAs(const QString& title, const QString& oldPackage, const QString& newPackage)
{
    const QString oldName = QFileInfo(packageFolder(oldPackage)).completeBaseName();
    const QString base = baseName(title, QStringLiteral("Untitled Project"));
    bool named = oldName == base;
    if (!named && oldName.startsWith(base + u' ')) {
        bool number = false;
        oldName.mid(base.size() + 1).toInt(&number);
        named = number;
    }
    return named ? QFileInfo(packageFolder(newPackage)).completeBaseName() : title;
}

bool existsOnDisk(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QString packageFolder(const QString& path)
{
    const QFileInfo given(path);
    const QString folder = given.fileName().toLower() == QLatin1String(ProjectPackageStore::projectFileName)
        ? given.absolutePath()
        : given.absoluteFilePath();
    return QDir::cleanPath(folder);
}

} // namespace velotrine::ProjectPackageNames
