#include "Core/Commands/ClipLaneSwap.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine::ClipLaneSwap {

namespace {

// A clip of no length still moves the next one on by a millisecond.
constexpr double kLeastAdvance = 0.001;

void pack(const QList<TimelineClip>& list, double from, VelotrineProject& project)
{
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    double cursor = from;
    for (const TimelineClip& listed : list) {
        const qsizetype i = CommandSupport::indexOf(index, listed.id);
        if (i < 0)
            continue;
        TimelineClip& clip = project.timeline.clips[i];
        const double shift = cursor - clip.start.seconds;
        clip.start = MediaTime(cursor);
        if (clip.kind == ClipKind::group)
            CompoundLayer::shiftDescendants(clip.id, shift, project.timeline);
        cursor += std::max(listed.duration.seconds, kLeastAdvance);
    }
}

} // namespace

QList<TimelineClip> laneClips(const TimelineClip& clip, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> lane;
    for (const TimelineClip& other : clips) {
        if (!other.parentID && other.track == clip.track && other.layerIndex == clip.layerIndex)
            lane.append(other);
    }
    CommandSupport::sortClipsByStart(lane);
    return lane;
}

void apply(const QList<TimelineClip>& ordered, const QList<TimelineClip>& original, VelotrineProject& project)
{
    if (ordered.isEmpty() && original.isEmpty())
        return;
    const TrackKind track = ordered.isEmpty() ? original.first().track : ordered.first().track;
    if (isRecordedTrack(track)) {
        pack(ordered, 0, project);
        return;
    }
    if (ordered.size() != original.size() || ordered.isEmpty())
        return;
    qsizetype lo = 0;
    while (lo < ordered.size() && ordered[lo].id == original[lo].id)
        ++lo;
    if (lo == ordered.size())
        return;
    qsizetype hi = ordered.size();
    while (hi > lo + 1 && ordered[hi - 1].id == original[hi - 1].id)
        --hi;
    pack(ordered.mid(lo, hi - lo), original[lo].start.seconds, project);
}

} // namespace velotrine::ClipLaneSwap
