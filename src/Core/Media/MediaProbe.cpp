#include "Core/Media/MediaProbe.h"

#include "Core/Utilities/ConcurrentRun.h"

namespace velotrine {

std::optional<QSize> MediaProbe::firstFrameSize(const QString&) const { return std::nullopt; }

bool MediaProbe::decodes(const QString&) const { return true; }

QFuture<MediaAsset> MediaProbe::probeAsync(const QString& path) const
{
    // result() rethrows the VelotrineError itself.
    return runKeepingErrors(nullptr, [this, path] { return probe(path); });
}

} // namespace velotrine
