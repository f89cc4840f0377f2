#include "Core/Commands/PackageMediaReturn.h"

#include "Core/Commands/PackageFileMoves.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Models/MediaReference.h"
#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

namespace velotrine::PackageMediaReturn {

void moveBack(PackageFileMoves& moves, const QString& packageURL, const QString& from, MediaReference& entry)
{
    PackageFileOperations& files = moves.files();
    if (from.isEmpty() || !files.exists(from))
        return;
    std::optional<QString> place = resolvePackageEntryPath(packageURL, entry.relativePath);
    if (!place)
        return;
    moves.makeParentFolder(*place);
    if (files.exists(*place)) {
        const QFileInfo info(*place);
        const QString name = PackageFileMoves::freeName(files, info.absolutePath(), info.fileName());
        const qsizetype slash = entry.relativePath.lastIndexOf(QLatin1Char('/'));
        entry.relativePath = (slash >= 0 ? entry.relativePath.left(slash + 1) : QString()) + name;
        place = info.absolutePath() + QLatin1Char('/') + name;
    }
    moves.move(from, *place);
}

} // namespace velotrine::PackageMediaReturn
