#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

// Which file a video export reads as the screen recording: the recording itself or its edit
// proxy (made on demand when the recording cannot be decoded). Runs on the export's worker;
// decoding a first frame blocks it briefly.
namespace ExportSourceResolver {

// The long edge of the proxy the export asks for.
inline constexpr int kProxyEdge = 720;

// Makes the screen proxy for an edge at screenProxyPath(package, edge) unless one is there,
// and answers whether a proxy is there now. Supplied by the proxy service; may throw.
using EnsureScreenProxy
    = std::function<bool(const QString& packageURL, const QString& sourceRelativePath, int maxEdge)>;

// Whether a movie's first frame can be decoded (through the whitelisted opener). Never throws.
bool videoAssetIsReadable(const QString& path);
// Why it cannot (pictureFailureReason), nothing when it can. Never throws.
std::optional<QString> videoAssetDecodeFailure(const QString& path);

// The screen proxy file to read for an edge (EditProxyPaths::resolvedProxyURL).
QString screenProxyPath(const QString& packageURL, int maxEdge);

// The file to read for the recording at `relativePath` in the package: with
// `preferEditProxy` a readable proxy first; else the recording when it is readable; else a
// readable proxy; else a proxy made by `ensureProxy` for the edge 720. The relative path is
// outside input: one that leaves the package counts as missing. Throws
// VelotrineError::exportFailed with "Missing video: " + the relative path (no file there,
// before any proxy is looked at), "The screen recording “<file name>” could not be decoded:
// <reason>" (nothing readable and no proxy could be made; the proxy service's own error is
// dropped) or "Could not open the screen recording for export. Wait for the edit proxy to
// finish, then try again." (a proxy was made but cannot be read).
QString resolvedExportVideoPath(const QString& packageURL, const QString& relativePath, bool preferEditProxy,
    const EnsureScreenProxy& ensureProxy = {});

} // namespace ExportSourceResolver

} // namespace velotrine
