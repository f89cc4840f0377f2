#include "Features/Export/ExportSourceResolver.h"

#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine::ExportSourceResolver {

namespace {

QString proxyRelativePath(int edge)
{
    return QStringLiteral("Proxies/screen_proxy_") + QString::number(edge) + QStringLiteral(".mov");
}

int proxyQualityEdge(int maxEdge) { return maxEdge <= 600 ? 540 : maxEdge <= 900 ? 720 : 1080; }

bool isFile(const QString& path) { return QFileInfo(path).isFile(); }

QString standardized(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

} // namespace

bool videoAssetIsReadable(const QString& path)
{
    try {
        VideoFrameDecoder decoder(path, -1, 1);
        decoder.setMaximumSize(QSize(64, 64));
        return decoder.frameAt(0).has_value();
    } catch (const VelotrineError&) {
        return false;
    }
}

QString screenProxyPath(const QString& packagePath, int maxEdge)
{
    const QDir package(packagePath);
    const QString preferred = package.filePath(proxyRelativePath(proxyQualityEdge(maxEdge)));
    if (isFile(preferred))
        return preferred;
    for (const int edge : { 540, 720, 1080 }) {
        const QString candidate = package.filePath(proxyRelativePath(edge));
        if (isFile(candidate))
            return candidate;
    }
    const QString legacy = package.filePath(QStringLiteral("Proxies/screen_proxy.mov"));
    return isFile(legacy) ? legacy : preferred;
}

QString resolvedExportVideoPath(
    const QString& packagePath, const QString& relativePath, bool preferEditProxy, const EnsureScreenProxy& ensureProxy)
{
    const std::optional<QString> recording = resolvePackagePath(packagePath, relativePath);
    if (!recording || !isFile(*recording))
        throw VelotrineError::exportFailed(QStringLiteral("Missing video: ") + relativePath);

    const QString proxy = screenProxyPath(packagePath, kProxyEdge);
    const auto proxyIsDistinct = [&] { return isFile(proxy) && standardized(proxy) != standardized(*recording); };
    std::optional<bool> proxyReadable;
    const auto readableProxy = [&] {
        if (!proxyReadable)
            proxyReadable = proxyIsDistinct() && videoAssetIsReadable(proxy);
        return *proxyReadable;
    };

    if (preferEditProxy && readableProxy())
        return proxy;
    if (videoAssetIsReadable(*recording))
        return *recording;
    if (readableProxy())
        return proxy;

    const QString waitMessage = QStringLiteral(
        "Could not open the screen recording for export. Wait for the edit proxy to finish, then try again.");
    bool made = false;
    try {
        made = ensureProxy && ensureProxy(packagePath, relativePath, kProxyEdge);
    } catch (...) {
        made = false;
    }
    if (!made || !videoAssetIsReadable(proxy))
        throw VelotrineError::exportFailed(waitMessage);
    return proxy;
}

} // namespace velotrine::ExportSourceResolver
