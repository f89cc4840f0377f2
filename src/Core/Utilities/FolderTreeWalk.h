#pragma once

#include <QFileInfo>
#include <QString>

#include <functional>

namespace velotrine {

// Walks of folders that may come from received packages, where any entry can be a symbolic
// link planted to reach the user's other files. Links are reported but never followed.

enum class FolderWalkStep { proceed, skipContents };

// Calls `visit` for every entry below `folder` (not the folder itself), parents before their
// contents. Names that start with "." are skipped with their contents. Folders are descended
// into unless `visit` answers skipContents; links to folders are never descended into. A
// folder that cannot be listed is passed over.
void walkFolderTree(const QString& folder, const std::function<FolderWalkStep(const QFileInfo&)>& visit);

// The entry at `path` with everything below it, removed bottom-up: files and links with
// unlink (a link goes as the link), folders with rmdir. Every target must lie inside
// `container`; when `path` does not, nothing is removed and the answer is false. Nothing
// standing at `path` is success. The first failure throws SystemError (POSIX).
bool removeTreeWithoutFollowingLinks(const QString& path, const QString& container);

} // namespace velotrine
