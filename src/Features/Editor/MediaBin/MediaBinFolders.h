#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace velotrine {

class ImportedFolderWalk;

// The disk side of the media bin's folders. Every path into the package goes through
// resolvePackagePath; a refused one does nothing. Main thread (synchronous, small folders).
namespace MediaBinFolders {

// Every folder below `root`, as paths relative to it (ImportedFolderWalk, fresh).
QStringList collectImported(const QString& root);

// The bin folders to show besides those of the media: "Imported/" plus every folder under
// Media/Imported and Audio/Imported, together with `mediaFolders` (the media's own folders,
// `MediaBinBrowsing::foldersFromMedia`). Empty without a package. A `walk` the caller keeps
// reads again only the folders that changed since it last walked them.
QSet<QString> knownFolders(
    const std::optional<QString>& packageURL, const QSet<QString>& mediaFolders, ImportedFolderWalk* walk = nullptr);

// Makes the package folder behind a new bin folder under Imported (with intermediate
// folders); false only when the path is refused (a failure to make it is not reported).
bool createImportedFolder(const QString& packageURL, const QString& binFolder);

// The existing package entry behind a bin folder, for showing it; none when it has none,
// is refused or does not exist.
std::optional<QString> revealableFolder(const QString& packageURL, const QString& binFolder);
// The item's file inside the package (it need not exist); none when its path is refused.
std::optional<QString> revealableFile(const QString& packageURL, const MediaReference& media);

} // namespace MediaBinFolders

} // namespace velotrine
