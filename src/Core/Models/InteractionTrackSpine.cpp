#include "Core/Models/InteractionTrackSpine.h"

#include <algorithm>
#include <limits>

namespace velotrine {

namespace {

using ClipKey = InteractionTrackIndex::Spine::ClipKey;

ClipKey keyOf(const TimelineClip& clip)
{
    return { clip.start.seconds, clip.duration.seconds, clip.sourceIn.seconds, clip.speed, clip.isReversed,
        clip.kind == ClipKind::freezeFrame };
}

// The click window, widened by a hair so that the exact test decides on its edges.
constexpr double kWindowSlack = 1e-9;

bool isNear(double probe, double clickTime)
{
    const double before = probe - clickTime;
    return before >= -0.02 && before <= 0.22;
}

} // namespace

InteractionTrackIndex::Spine::Spine(const InteractionTrackIndex& index, const QList<TimelineClip>& screenClips)
    : clipsGiven(!screenClips.isEmpty())
    , mapper(screenClips)
{
    for (const TimelineClip& clip : screenClips) {
        if (clip.isPrimaryMainPicture())
            key.push_back(keyOf(clip));
    }
    if (index.m_lookup != Lookup::search)
        return;
    motionTimeline.reserve(index.m_motions.size());
    motionTimelineMaximum.reserve(index.m_motions.size());
    double maximum = -std::numeric_limits<double>::infinity();
    for (int event : index.m_motions) {
        const double time = timelineOf(index.time(event));
        motionTimeline.push_back(time);
        maximum = std::max(maximum, time);
        motionTimelineMaximum.push_back(maximum);
    }
    for (int event : index.m_clicks) {
        if (const auto time = mappedTimelineOf(index.time(event)))
            clicksByTimeline.emplace_back(*time, event);
    }
    std::sort(clicksByTimeline.begin(), clicksByTimeline.end());
}

bool InteractionTrackIndex::Spine::matches(const QList<TimelineClip>& screenClips) const
{
    if (clipsGiven != !screenClips.isEmpty())
        return false;
    size_t next = 0;
    for (const TimelineClip& clip : screenClips) {
        if (!clip.isPrimaryMainPicture())
            continue;
        if (next >= key.size() || !(key[next] == keyOf(clip)))
            return false;
        ++next;
    }
    return next == key.size();
}

double InteractionTrackIndex::Spine::sourceOf(double timelineSeconds) const
{
    if (!clipsGiven)
        return timelineSeconds;
    return mapper.sourceTime(timelineSeconds).value_or(timelineSeconds);
}

std::optional<double> InteractionTrackIndex::Spine::mappedTimelineOf(double sourceSeconds) const
{
    if (!clipsGiven)
        return sourceSeconds;
    return mapper.timelineTime(sourceSeconds);
}

std::optional<std::pair<int, double>> InteractionTrackIndex::Spine::clickNear(
    const InteractionTrackIndex& index, double probe) const
{
    if (index.m_lookup == Lookup::scan) {
        for (auto it = index.m_clicks.rbegin(); it != index.m_clicks.rend(); ++it) {
            const auto time = mappedTimelineOf(index.time(*it));
            if (time && isNear(probe, *time))
                return std::pair { *it, *time };
        }
        return std::nullopt;
    }
    const double earliest = probe - 0.22 - kWindowSlack;
    const double latest = probe + 0.02 + kWindowSlack;
    auto it = std::partition_point(clicksByTimeline.begin(), clicksByTimeline.end(),
        [&](const std::pair<double, int>& click) { return click.first < earliest; });
    std::optional<std::pair<int, double>> found;
    for (; it != clicksByTimeline.end() && it->first <= latest; ++it) {
        if (isNear(probe, it->first) && (!found || it->second > found->first))
            found = std::pair { it->second, it->first };
    }
    return found;
}

} // namespace velotrine
