#include "Features/Export/Vector/VectorExportRange.h"

#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

VectorExportRange VectorExportRange::of(const VelotrineProject& project, const std::optional<MediaRange>& exportRange)
{
    VectorExportRange range;
    range.canvasW = int(std::clamp<std::int64_t>(project.canvas.width, 2, 1 << 15));
    range.canvasH = int(std::clamp<std::int64_t>(project.canvas.height, 2, 1 << 15));
    const double timeline = project.timeline.duration().seconds;
    if (!exportRange) {
        range.start = 0;
        range.end = std::max(timeline, 0.25);
    } else {
        range.start = std::max(exportRange->start.seconds, 0.0);
        range.end = std::min(timeline, exportRange->end.seconds);
        if (!(range.end >= range.start + 0.05))
            range.end = range.start + 0.05;
    }
    range.length = range.end - range.start;
    range.duration = std::max(range.length, 0.25);
    return range;
}

QList<TimelineClip> keptClips(const VelotrineProject& project, const VectorExportRange& range,
    const std::function<bool(const TimelineClip&, const VelotrineProject&)>& isSafe)
{
    const TimelineDocument& timeline = project.timeline;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    QList<TimelineClip> kept;
    for (const TimelineClip& clip : timeline.clips) {
        if (timeline.isClipHidden(clip, index) || !isSafe(clip, project))
            continue;
        if (clip.start.seconds + clip.duration.seconds > range.start + 0.001 && clip.start.seconds < range.end - 0.001)
            kept.append(clip);
    }
    std::stable_sort(kept.begin(), kept.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.layerIndex < b.layerIndex; });
    return kept;
}

ExportRenderSnapshot vectorRenderSnapshot(
    const VelotrineProject& project, const QString& packageURL, const VectorExportRange& range)
{
    return ExportRenderSnapshot::make(project, packageURL, QSizeF(range.canvasW, range.canvasH), 0, {}, {}, {},
        ExportSettings::QualityProfile::high, 30);
}

} // namespace velotrine
