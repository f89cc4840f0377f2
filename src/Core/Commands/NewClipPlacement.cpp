#include "Core/Commands/NewClipPlacement.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine::NewClipPlacement {

TimelineClip blankClip(const QUuid& id, ClipKind kind, TrackKind track, MediaTime start, MediaTime duration)
{
    TimelineClip clip;
    clip.id = id;
    clip.kind = kind;
    clip.track = track;
    clip.start = start;
    clip.duration = duration;
    clip.sourceIn = MediaTime(0);
    return clip;
}

std::int64_t topLane(const VelotrineProject& project, TrackKind track, const std::optional<QUuid>& parentID)
{
    return std::max<std::int64_t>(0, project.timeline.nextLayerIndex(track, parentID, std::nullopt));
}

QUuid insert(VelotrineProject& project, TimelineClip clip)
{
    const QUuid id = clip.id;
    project.timeline.clips.append(std::move(clip));
    CommandSupport::sortClipsByStart(project.timeline.clips);
    return id;
}

void remove(VelotrineProject& project, const std::optional<QUuid>& id)
{
    if (id)
        project.timeline.clips.removeIf([&](const TimelineClip& clip) { return clip.id == *id; });
}

} // namespace velotrine::NewClipPlacement
