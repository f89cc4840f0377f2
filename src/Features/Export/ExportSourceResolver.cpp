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

std::optional<QString> videoAssetDecodeFailure(const QString& path)
{
    try {
        VideoFrameDecoder decoder(path, -1, 1);
        decoder.setMaximumSize(QSize(64, 64));
        if (decoder.frameAt(0))
            return std::nullopt;
        return pictureFailureReason(nullptr, path);
    } catch (const VelotrineError& error) {
        return pictureFailureReason(&error, path);
    }
}

bool videoAssetIsReadable(const QString& path) { return !videoAssetDecodeFailure(path); }

QString screenProxyPath(const QString& packageURL, int maxEdge)
{
    return EditProxyPaths::resolvedProxyURL(packageURL, maxEdge);
}

QString resolvedExportVideoPath(
    const QString& packageURL, const QString& relativePath, bool preferEditProxy, const EnsureScreenProxy& ensureProxy)
{
    const std::optional<QString> recording = resolvePackagePath(packageURL, relativePath);
    if (!recording || !isFile(*recording))
        throw VelotrineError::exportFailed(QStringLiteral("Missing video: ") + relativePath);

    const QString proxy = screenProxyPath(packageURL, kProxyEdge);
    const auto proxyIsDistinct = [&] { return isFile(proxy) && standardized(proxy) != standardized(*recording); };
    std::optional<bool> proxyReadable;
    const auto readableProxy = [&] {
        if (!proxyReadable)
            proxyReadable = proxyIsDistinct() && videoAssetIsReadable(proxy);
        return *proxyReadable;
    };

    if (preferEditProxy && readableProxy())
        return proxy;
    const std::optional<QString> recordingFailure = videoAssetDecodeFailure(*recording);
    if (!recordingFailure)
        return *recording;
    if (readableProxy())
        return proxy;

    bool made = false;
    try {
        made = ensureProxy && ensureProxy(packageURL, relativePath, kProxyEdge);
    } catch (...) {
        made = false;
    }
    // No proxy is coming when none could be made: the user reads what is wrong with the
    // recording. Asking to wait fits only a proxy that is there but cannot be read yet.
    if (!made)
        throw VelotrineError::exportFailed(
            QStringLiteral("The screen recording \u201C%1\u201D could not be decoded: %2")
                .arg(QFileInfo(*recording).fileName(), *recordingFailure));
    if (!videoAssetIsReadable(proxy))
        throw VelotrineError::exportFailed(QStringLiteral(
            "Could not open the screen recording for export. Wait for the edit proxy to finish, then try again."));
    return proxy;
}

} // namespace velotrine::ExportSourceResolver
