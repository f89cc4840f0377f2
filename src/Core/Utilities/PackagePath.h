#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace velotrine {

// Resolves a package-relative path read from a project file or catalogue (outside input)
// against the package folder. Refuses empty paths, paths longer than PATH_MAX, absolute paths, "." / ".." / empty
// components, NUL and backslash-free tricks alike, and any result whose canonical form
// (symbolic links resolved, for the part that exists) leaves the canonical package folder.
// The target need not exist yet, so writers use it too. Returns the absolute path.
std::optional<QString> resolvePackagePath(const QString& packageURL, QStringView relativePath);

// How a resolved path is used: reads follow links that stay inside the package; writes,
// removals and renames never go through a link that exists inside it.
enum class PackagePathUse { read, write };

// As above; for `write` also refuses a path any existing component of which (the last one
// too) is a symbolic link, or whose last component exists and is neither a regular file nor a
// folder (a FIFO, a socket, a device). The result is then the canonical package folder joined
// with `relativePath`, so a temporary made beside it lands in the real folder.
std::optional<QString> resolvePackagePath(const QString& packageURL, QStringView relativePath, PackagePathUse use);

// Where a producer of `relativePath` (a cover, a proxy, a cache file) writes: its folder
// resolved for writing, joined with its last name, so that the temporary renamed there
// replaces whatever entry has that name (a link as the link, never its target). Nothing when
// the folder is refused or the entry is a folder.
std::optional<QString> resolvePackageFileForReplacing(const QString& packageURL, QStringView relativePath);

// The entry's own path for a path that resolvePackagePath accepts: the canonical package folder
// joined with `relativePath`, its last component not followed, so that a symbolic link is moved
// or removed as the link and never as its target. Nothing for a refused path.
std::optional<QString> resolvePackageEntryPath(const QString& packageURL, QStringView relativePath);

// True when `relativePath` is well formed on its own (no filesystem access); a path longer
// than PATH_MAX bytes in UTF-8 never is.
bool isSafeRelativePath(QStringView relativePath);

// True when `path` (canonicalised as far as it exists) lies inside `folder` (canonical).
bool isInsideFolder(const QString& folder, const QString& path);

} // namespace velotrine
