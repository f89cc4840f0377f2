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

constexpr size_t kBlock = 64;
constexpr size_t kSuperBlock = 64 * kBlock;

// Least and greatest value of each run of `size` values.
void rangesOf(const std::vector<double>& values, size_t size, std::vector<double>& least, std::vector<double>& greatest)
{
    for (size_t start = 0; start < values.size(); start += size) {
        const auto first = values.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = values.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, values.size()));
        const auto [low, high] = std::minmax_element(first, last);
        least.push_back(*low);
        greatest.push_back(*high);
    }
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
    for (int event : index.m_motions)
        motionTimeline.push_back(timelineOf(index.time(event)));
    rangesOf(motionTimeline, kBlock, blockMinimum, blockMaximum);
    rangesOf(motionTimeline, kSuperBlock, superMinimum, superMaximum);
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

size_t InteractionTrackIndex::Spine::nextMotion(size_t from, size_t end, double bound, Match match) const
{
    const auto matches = [&](double time) { return match == Match::before ? time < bound : time >= bound; };
    const auto mayHold = [&](const std::vector<double>& least, const std::vector<double>& greatest, size_t i) {
        return match == Match::before ? least[i] < bound : greatest[i] >= bound;
    };
    size_t i = from;
    while (i < end) {
        if (i % kSuperBlock == 0 && i + kSuperBlock <= end && !mayHold(superMinimum, superMaximum, i / kSuperBlock)) {
            i += kSuperBlock;
        } else if (i % kBlock == 0 && i + kBlock <= end && !mayHold(blockMinimum, blockMaximum, i / kBlock)) {
            i += kBlock;
        } else if (matches(motionTimeline[i])) {
            return i;
        } else {
            ++i;
        }
    }
    return end;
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
