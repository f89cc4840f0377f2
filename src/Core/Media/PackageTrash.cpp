#include "Core/Media/PackageTrash.h"

#include "Core/Utilities/Uuid.h"

namespace velotrine::PackageTrash {

QString fileName(const QUuid& mediaID, const QString& fileName)
{
    return uuidString(mediaID) + QLatin1Char('_') + fileName;
}

QString relativePath(const QUuid& mediaID, const QString& relativePath)
{
    const QString name = relativePath.mid(relativePath.lastIndexOf(QLatin1Char('/')) + 1);
    return QString(kFolder) + QLatin1Char('/') + fileName(mediaID, name);
}

} // namespace velotrine::PackageTrash
