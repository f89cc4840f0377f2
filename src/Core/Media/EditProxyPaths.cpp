#include "Core/Media/EditProxyPaths.h"

#include "Core/Media/EditProxyQuality.h"
#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace velotrine {

QString EditProxyPaths::importedProxyRelativePath(const QString& sourceRelativePath, int maxEdge)
{
    QString name = sourceRelativePath;
    name.replace(u'/', QStringLiteral("__"));
    name.replace(u' ', u'_');
    return QStringLiteral("Proxies/Imported/") + name + u'_'
        + QString::number(int(EditProxyQualities::forMaxEdge(maxEdge))) + QStringLiteral(".mov");
}

QString EditProxyPaths::resolvedProxyURL(const QString& packageURL, int maxEdge)
{
    // A proxy linked out of the package counts as missing, so no proxy read leaves it.
    const auto existing = [&](const QString& relativePath) -> std::optional<QString> {
        std::optional<QString> path = resolvePackagePath(packageURL, relativePath);
        if (path && QFileInfo::exists(*path))
            return path;
        return std::nullopt;
    };
    const QString preferredRelative = EditProxyQualities::relativePath(EditProxyQualities::forMaxEdge(maxEdge));
    if (std::optional<QString> preferred = existing(preferredRelative))
        return *preferred;
    for (const EditProxyQuality quality : EditProxyQualities::all) {
        if (std::optional<QString> candidate = existing(EditProxyQualities::relativePath(quality)))
            return *candidate;
    }
    if (std::optional<QString> unsized = existing(QStringLiteral("Proxies/screen_proxy.mov")))
        return *unsized;
    return resolvePackagePath(packageURL, preferredRelative).value_or(QString());
}

double PreviewStillGrab::maxEdge(bool useOriginal, int proxyMaxEdge, double canvasWidth, double canvasHeight)
{
    if (!useOriginal)
        return std::clamp(double(proxyMaxEdge), 320.0, 720.0);
    const double longSide = std::clamp(std::max(canvasWidth, canvasHeight), 1920.0, 2560.0);
    return std::max(longSide, double(proxyMaxEdge));
}

} // namespace velotrine
