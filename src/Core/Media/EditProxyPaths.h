#pragma once

#include <QString>

namespace velotrine {

// Where edit proxies lie in a package. Pure apart from existence checks; any thread.
namespace EditProxyPaths {

// "Proxies/Imported/" + the source path with "/" as "__" and then " " as "_", "_", the
// quality's raw value, ".mov" (Media/Imported/a b/c.mov at 540:
// Proxies/Imported/Media__Imported__a_b__c.mov_540.mov).
QString importedProxyRelativePath(const QString& sourceRelativePath, int maxEdge);

// The absolute path of the screen proxy to read for an edge: the quality's own file when it
// exists, else the first existing of the 540, 720 and 1080 files, else
// "Proxies/screen_proxy.mov" when it exists, else the quality's own (missing) file. Each is
// resolved with resolvePackagePath: one that leaves the package (a link out) counts as
// missing, and when the quality's own file is refused too the path is empty.
QString resolvedProxyURL(const QString& packageURL, int maxEdge);

} // namespace EditProxyPaths

// The long edge of the preview's still frames for keyframe ghosts: the proxy edge clamped to
// 320...720, or with the original the canvas's longer side clamped to 1920...2560 (the proxy
// edge when larger).
namespace PreviewStillGrab {

double maxEdge(bool useOriginal, int proxyMaxEdge, double canvasWidth, double canvasHeight);

} // namespace PreviewStillGrab

} // namespace velotrine
