#include "Features/Editor/MediaBin/MediaBinFolders.h"

#include "Core/Media/MediaLibraryPath.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/MediaBin/ImportedFolderWalk.h"
#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velotrine::MediaBinFolders {

QStringList collectImported(const QString& root) { return ImportedFolderWalk().collect(root); }

QSet<QString> knownFolders(
    const std::optional<QString>& packageURL, const QSet<QString>& mediaFolders, ImportedFolderWalk* walk)
{
    if (!packageURL)
        return {};
    QSet<QString> folders = mediaFolders;
    ImportedFolderWalk fresh;
    ImportedFolderWalk& walking = walk ? *walk : fresh;
    for (const char16_t* base : { u"Media/Imported", u"Audio/Imported" }) {
        const std::optional<QString> root = resolvePackagePath(*packageURL, QStringView(base));
        if (!root)
            continue;
        for (const QString& relative : walking.collect(*root))
            folders.insert(QStringLiteral("Imported/") + relative);
    }
    return folders;
}

bool createImportedFolder(const QString& packageURL, const QString& binFolder)
{
    const std::optional<QString> target
        = resolvePackagePath(packageURL, MediaBinBrowsing::newFolderDiskPath(binFolder), PackagePathUse::write);
    if (!target)
        return false;
    QDir().mkpath(*target); // a failure is not reported: the folder lists until the next refresh
    return true;
}

std::optional<QString> revealableFolder(const QString& packageURL, const QString& binFolder)
{
    const std::optional<QString> disk = MediaLibraryPath::diskURL(binFolder, packageURL);
    if (!disk)
        return std::nullopt;
    const QString base = QDir::cleanPath(QDir(packageURL).absolutePath());
    const QString absolute = QDir::cleanPath(*disk);
    if (!absolute.startsWith(base + u'/'))
        return std::nullopt;
    const std::optional<QString> resolved = resolvePackagePath(packageURL, QStringView(absolute).mid(base.size() + 1));
    if (!resolved || !QFileInfo::exists(*resolved))
        return std::nullopt;
    return resolved;
}

std::optional<QString> revealableFile(const QString& packageURL, const MediaReference& media)
{
    return resolvePackagePath(packageURL, media.relativePath);
}

} // namespace velotrine::MediaBinFolders
