#include "Core/Timeline/MainPictureAtPlayhead.h"

#include "Core/Timeline/OverlayPlaybackSlot.h"

namespace velotrine::MainPictureAtPlayhead {

bool spans(const TimelineClip& clip, double playheadSeconds)
{
    return clip.start.seconds - kSlackSeconds <= playheadSeconds
        && playheadSeconds <= clip.endSeconds() + kSlackSeconds;
}

std::optional<TimelineClip> clip(const QList<TimelineClip>& clips, double playheadSeconds)
{
    QList<TimelineClip> covering;
    for (const TimelineClip& candidate : clips)
        if (!candidate.parentID && candidate.isPrimaryMainPicture() && spans(candidate, playheadSeconds))
            covering.append(candidate);
    if (covering.isEmpty())
        return std::nullopt;
    const QList<TimelineClip> preferred = OverlayPlaybackSlot::preferredActiveClips(playheadSeconds, covering);
    return preferred.isEmpty() ? covering.first() : preferred.first();
}

} // namespace velotrine::MainPictureAtPlayhead
