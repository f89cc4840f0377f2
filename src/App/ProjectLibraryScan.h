#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace velotrine {

// What the library reads of the projects folder without opening a project.
namespace ProjectLibraryScan {

// A package's folder name: the extension "zephyrcut" or "velotrine" in any case, not
// starting "._".
bool isPackageName(const QString& name);

// The packages of the projects folder, in listing order: entries whose extension is
// "zephyrcut" or "velotrine" in any case, hidden entries and names starting "._" left out.
// Not recursive. Throws SystemError when the folder cannot be listed.
QStringList listPackages(const QString& folder);

// The bytes of the regular files inside a package, hidden files and symbolic links left
// out; 0 when the folder cannot be read. Reads metadata only.
std::int64_t packageByteCount(const QString& packageURL);

} // namespace ProjectLibraryScan

} // namespace velotrine
