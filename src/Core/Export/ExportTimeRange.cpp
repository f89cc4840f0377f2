#include "Core/Export/ExportTimeRange.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace ExportTimeRange {

std::optional<CompositionTimeRange> resolved(const ExportSettings& settings, double duration)
{
    if (!settings.exportRange)
        return std::nullopt;
    if (!std::isfinite(duration) || duration <= kShortestSeconds)
        return std::nullopt;
    const double requestedStart = std::max(settings.exportRange->start.seconds, 0.0);
    const double start = std::min(requestedStart, std::max(duration - kShortestSeconds, 0.0));
    double end
        = std::max({ start + kShortestSeconds, requestedStart + kShortestSeconds, settings.exportRange->end.seconds });
    end = std::min(end, duration);
    // Rounding may leave the span a hair under 0.05 s; it is still the 0.05 s span.
    const CompositionTicks startTicks = compositionTicks(start);
    const CompositionTicks shortest = compositionTicks(kShortestSeconds);
    const CompositionTicks length = std::max(compositionTicks(end) - startTicks, shortest);
    return CompositionTimeRange { startTicks, length };
}

} // namespace ExportTimeRange

namespace ExportDurationPolicy {

bool isAnimation(const ExportSettings& settings)
{
    using Container = ExportSettings::Container;
    switch (settings.container) {
    case Container::gif:
    case Container::lottie:
    case Container::svg:
        return true;
    case Container::webp:
        return !settings.stillImageExport;
    default:
        return false;
    }
}

QString animationLimitMessage()
{
    return QStringLiteral("GIF, animated WebP, Lottie, and SVG exports are limited to 15 seconds. Set a play "
                          "area of 15 seconds or less and export again.");
}

} // namespace ExportDurationPolicy

} // namespace velotrine
