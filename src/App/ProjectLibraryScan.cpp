#include "App/ProjectLibraryScan.h"

#include "Core/Utilities/SystemError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <cerrno>
#include <memory>

namespace velotrine::ProjectLibraryScan {

namespace {

// QDir reports an unreadable folder as an empty one; the library must say why instead.
void checkListable(const QString& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(QFile::encodeName(folder).constData()), &::closedir);
    if (!handle) {
        const SystemError cause = SystemError::posix(errno);
        throw SystemError(cause.domain(), cause.code(),
            QStringLiteral("Could not list “%1”: %2.").arg(QDir::toNativeSeparators(folder), cause.description()));
    }
}

} // namespace

bool isPackageName(const QString& name)
{
    if (name.startsWith(QLatin1String("._")))
        return false;
    const QString suffix = QFileInfo(name).suffix();
    return suffix.compare(QLatin1String("zephyrcut"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("velotrine"), Qt::CaseInsensitive) == 0;
}

QStringList listPackages(const QString& folder)
{
    checkListable(folder);
    QStringList packages;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (isPackageName(entry.fileName()))
            packages.append(entry.filePath());
    }
    return packages;
}

std::int64_t packageByteCount(const QString& packageURL)
{
    std::int64_t total = 0;
    QDirIterator entries(packageURL, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        if (info.isSymLink() || !info.isFile())
            continue;
        total += info.size();
    }
    return total;
}

} // namespace velotrine::ProjectLibraryScan
