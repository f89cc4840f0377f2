#pragma once

#include <QString>
#include <QUuid>

namespace velotrine {

// Where files taken out of a project go until their undo: "Media/.trash" in the package,
// each named by its media entry's id (36 upper-case characters), "_" and its own file name.
// A trash name carries the entry's id, so it is the one destination that may be replaced.
namespace PackageTrash {

inline constexpr QLatin1StringView kFolder { "Media/.trash" };

// "<UPPER-UUID>_<name>" for a file name.
QString fileName(const QUuid& mediaID, const QString& fileName);
// "Media/.trash/<UPPER-UUID>_<last component of relativePath>".
QString relativePath(const QUuid& mediaID, const QString& relativePath);

} // namespace PackageTrash

} // namespace velotrine
