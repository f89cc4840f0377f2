#include "Features/Editor/Preview/Layers/VideoOverlayStills.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

#include <cmath>

namespace velotrine::VideoOverlayStills {

std::optional<QString> stillFile(
    const QString& packageURL, const QString& relativePath, bool useOriginal, int proxyMaxEdge)
{
    const std::optional<QString> original = resolvePackagePath(packageURL, relativePath);
    if (!original)
        return std::nullopt;
    const bool originalThere = QFileInfo(*original).isFile();
    if (useOriginal && originalThere)
        return original;
    const bool imported = relativePath.startsWith(QLatin1String("Media/Imported/"))
        || relativePath.startsWith(QLatin1String("Audio/Imported/"));
    if (imported && originalThere)
        return original;
    // The proxy's name comes from the same checked relative path.
    const std::optional<QString> proxy
        = resolvePackagePath(packageURL, TimelineCompositionBuilder::editProxyRelativePath(relativePath, proxyMaxEdge));
    if (proxy && QFileInfo(*proxy).isFile())
        return proxy;
    return original;
}

double stillSeconds(const TimelineClip& clip, double time)
{
    const double seconds = clip.sourceSeconds(time);
    return std::isfinite(seconds) ? std::round(seconds * 8.0) / 8.0 : 0.0;
}

void setStill(FrameLayer& layer, const TimelineClip& clip, double time, const QString& file, double maxEdge)
{
    if (MediaImportService::classify(file) == MediaImportService::Kind::image)
        return;
    layer.stillPath = file;
    layer.stillSeconds = stillSeconds(clip, time);
    layer.stillMaxEdge = maxEdge;
}

} // namespace velotrine::VideoOverlayStills
