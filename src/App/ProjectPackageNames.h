#pragma once

#include <QString>

namespace velotrine {

// How project packages are named after their titles. Reads the file system only.
namespace ProjectPackageNames {

// The title with "/" and ":" made "-", trimmed, without leading dots (a package whose name
// starts with a dot is hidden and the library would skip it); `emptyName` when nothing is left.
QString baseName(const QString& title, const QString& emptyName);

// A free "<folder>/<base>.zephyrcut" for a new package ("Untitled Project" when the title
// gives no name): " 2", " 3", … before the extension while the name is taken.
QString uniquePackagePath(const QString& title, const QString& folder);

// Where a package moves when it gets `title` ("Untitled" when the title gives no name): the
// package itself when it already carries that name, otherwise the first free name next to
// it, its own name counting as taken.
QString renamedPackagePath(const QString& packageURL, const QString& title);

// Moves the package to renamedPackagePath and returns where it now is (the package itself
// when it already carries the name). Throws a POSIX SystemError when the move fails.
QString renamePackageIfNeeded(const QString& packageURL, const QString& title);

// The title of a project saved from `oldPackage` into `newPackage`: the new package's name
// when the title was the old one's (the name its title gives, or that name with the " 2", " 3"…
// of a taken one), otherwise `title` as it is.
QString titleAfterSaveAs(const QString& title, const QString& oldPackage, const QString& newPackage);

// Whether anything (also a dangling symbolic link) is at the path.
bool existsOnDisk(const QString& path);

// The package folder of a path that names the package or the project.json inside it,
// cleaned and absolute, so two spellings of one package compare equal.
QString packageFolder(const QString& path);

} // namespace ProjectPackageNames

} // namespace velotrine
