#include "Features/Export/ExportSourceResolver.h"

#include "Core/Media/EditProxyPaths.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine::ExportSourceResolver {

namespace {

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
    return EditProxyPaths::resolvedProxyURL(packagePath, maxEdge);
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
