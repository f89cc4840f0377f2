#include "Core/Media/EditProxyPaths.h"

#include "Core/Media/EditProxyQuality.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace velotrine {

QString EditProxyPaths::importedProxyRelativePath(const QString& sourceRelativePath, int maxEdge)
{
    QString name = sourceRelativePath;
    name.replace(u'/', QStringLiteral("__"));
    name.replace(u' ', u'_');
    return QStringLiteral("Proxies/Imported/") + name + u'_'
        + QString::number(int(EditProxyQualities::forMaxEdge(maxEdge))) + QStringLiteral(".mov");
}

QString EditProxyPaths::resolvedProxyURL(const QString& packagePath, int maxEdge)
{
    const QDir package(packagePath);
    const QString preferred
        = package.filePath(EditProxyQualities::relativePath(EditProxyQualities::forMaxEdge(maxEdge)));
    if (QFileInfo::exists(preferred))
        return preferred;
    for (const EditProxyQuality quality : EditProxyQualities::all) {
        const QString candidate = package.filePath(EditProxyQualities::relativePath(quality));
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    const QString unsized = package.filePath(QStringLiteral("Proxies/screen_proxy.mov"));
    return QFileInfo::exists(unsized) ? unsized : preferred;
}

double PreviewStillGrab::maxEdge(bool useOriginal, int proxyMaxEdge, double canvasWidth, double canvasHeight)
{
    if (!useOriginal)
        return std::clamp(double(proxyMaxEdge), 320.0, 720.0);
    const double longSide = std::clamp(std::max(canvasWidth, canvasHeight), 1920.0, 2560.0);
    return std::max(longSide, double(proxyMaxEdge));
}

} // namespace velotrine
