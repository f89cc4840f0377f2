#include "Core/Commands/PackageMediaReturn.h"

#include "Core/Commands/PackageFileMoves.h"
#include "Core/Media/MediaLibraryPath.h"
#include "Core/Media/PackageFileOperations.h"
#include "Core/Models/MediaReference.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/SystemError.h"

#include <QFileInfo>

#include <algorithm>

namespace velotrine::PackageMediaReturn {

namespace {

// Removes a file the program renders again at the entry's fixed path; false when it stays.
bool replaceable(PackageFileOperations& files, const QString& place, const MediaReference& entry,
    const QList<MediaReference>& listed)
{
    if (!MediaLibraryPath::isRenderedAtFixedPath(entry.relativePath))
        return false;
    if (std::any_of(listed.cbegin(), listed.cend(),
            [&](const MediaReference& e) { return e.id != entry.id && e.relativePath == entry.relativePath; }))
        return false;
    try {
        files.removeFile(place);
    } catch (const SystemError&) {
        // Left where it is: the returning file takes a free name instead.
    }
    return !files.exists(place);
}

} // namespace

void moveBack(PackageFileMoves& moves, const QString& packageURL, const QString& from, MediaReference& entry,
    const QList<MediaReference>& listed)
{
    PackageFileOperations& files = moves.files();
    if (from.isEmpty() || !files.exists(from))
        return;
    std::optional<QString> place = resolvePackageEntryPath(packageURL, entry.relativePath);
    if (!place)
        return;
    moves.makeParentFolder(*place);
    if (files.exists(*place) && !replaceable(files, *place, entry, listed)) {
        const QFileInfo info(*place);
        const QString name = PackageFileMoves::freeName(files, info.absolutePath(), info.fileName());
        const qsizetype slash = entry.relativePath.lastIndexOf(QLatin1Char('/'));
        entry.relativePath = (slash >= 0 ? entry.relativePath.left(slash + 1) : QString()) + name;
        place = info.absolutePath() + QLatin1Char('/') + name;
    }
    moves.move(from, *place);
}

} // namespace velotrine::PackageMediaReturn
