#include "Core/Timeline/ClipSelectionExtent.h"

#include <algorithm>

namespace velotrine {

std::optional<std::pair<double, double>> clipSelectionExtent(const QList<TimelineClip>& clips, const QSet<QUuid>& ids)
{
    std::optional<std::pair<double, double>> extent;
    if (ids.isEmpty())
        return extent;
    for (const TimelineClip& clip : clips) {
        if (!ids.contains(clip.id))
            continue;
        const double start = clip.start.seconds;
        const double end = clip.endSeconds();
        extent = extent ? std::pair { std::min(extent->first, start), std::max(extent->second, end) }
                        : std::pair { start, end };
    }
    return extent;
}

} // namespace velotrine
