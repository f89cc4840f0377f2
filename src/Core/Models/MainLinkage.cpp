#include "Core/Models/MainLinkage.h"

#include "Core/Models/VelotrineProject.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace velotrine::MainLinkage {

namespace {

constexpr double kSpanMatch = 0.08;
constexpr double kMinimumOverlap = 0.001;
constexpr double kLeastShift = 0.000001;
constexpr double kMinimumSpeed = 0.05;

bool isCompanion(const TimelineClip& candidate, const TimelineClip& main, const QSet<QUuid>& included,
    const std::set<TrackKind>& enabledTracks)
{
    if (candidate.parentID || included.contains(candidate.id) || &candidate == &main || candidate.id == main.id)
        return false;
    if (!candidate.isExtraMainView() && !enabledTracks.contains(candidate.track))
        return false;
    if (isCaptureCompanionTrack(candidate.track)) {
        return std::abs(candidate.start.seconds - main.start.seconds) < kSpanMatch
            && std::abs(candidate.duration.seconds - main.duration.seconds) < kSpanMatch;
    }
    return std::min(candidate.endSeconds(), main.endSeconds())
        > std::max(candidate.start.seconds, main.start.seconds) + kMinimumOverlap;
}

bool isMainClip(const TimelineClip& clip) { return clip.isPrimaryMainPicture() && !clip.parentID; }

} // namespace

QList<ClipMove> expandMoveItems(const QList<ClipMove>& items, const QList<TimelineClip>& clips, bool enabled,
    const std::set<TrackKind>& enabledTracks)
{
    if (!enabled)
        return items;
    QSet<QUuid> included;
    for (const ClipMove& item : items)
        included.insert(item.id);
    QList<ClipMove> result = items;
    for (const ClipMove& item : items) {
        const auto found
            = std::find_if(clips.cbegin(), clips.cend(), [&](const TimelineClip& clip) { return clip.id == item.id; });
        if (found == clips.cend() || !isMainClip(*found))
            continue;
        const double shift = item.newStart.seconds - found->start.seconds;
        if (!(std::abs(shift) > kLeastShift))
            continue;
        for (const TimelineClip& clip : clips) {
            if (!isCompanion(clip, *found, included, enabledTracks))
                continue;
            included.insert(clip.id);
            const double moved = clip.start.seconds + shift;
            result.append({ clip.id, MediaTime(moved >= 0 ? moved : 0), std::nullopt, std::nullopt });
        }
    }
    return result;
}

QSet<QUuid> expandWithMainLinkage(
    const QSet<QUuid>& ids, const QList<TimelineClip>& clips, bool enabled, const std::set<TrackKind>& enabledTracks)
{
    if (!enabled)
        return ids;
    QSet<QUuid> result = ids;
    for (const TimelineClip& main : clips) {
        if (!ids.contains(main.id) || !isMainClip(main))
            continue;
        for (const TimelineClip& clip : clips) {
            if (isCompanion(clip, main, result, enabledTracks))
                result.insert(clip.id);
        }
    }
    return result;
}

void rehostCompanions(
    TimelineDocument& timeline, const QList<TimelineClip>& oldScreen, const std::set<TrackKind>& enabledTracks)
{
    if (enabledTracks.empty() || oldScreen.isEmpty())
        return;
    QHash<QUuid, TimelineClip> newMain;
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        if (clip.isPrimaryMainPicture() && !newMain.contains(clip.id))
            newMain.insert(clip.id, clip);
    }
    for (TimelineClip& clip : timeline.clips) {
        if (clip.parentID || clip.track == TrackKind::screen || isCaptureCompanionTrack(clip.track)
            || !enabledTracks.contains(clip.track))
            continue;
        const double start = clip.start.seconds;
        const auto oldHost = std::find_if(oldScreen.begin(), oldScreen.end(), [start](const TimelineClip& host) {
            return host.start.seconds - 0.001 <= start && start < host.endSeconds() + 0.001;
        });
        if (oldHost == oldScreen.end())
            continue;
        const auto found = newMain.constFind(oldHost->id);
        if (found == newMain.constEnd())
            continue;
        const TimelineClip& host = *found;
        const double sourceOffset = (start - oldHost->start.seconds) * std::max(oldHost->speed, kMinimumSpeed)
            + oldHost->sourceIn.seconds - host.sourceIn.seconds;
        const double target = sourceOffset / std::max(host.speed, kMinimumSpeed) + host.start.seconds;
        const double hostEnd = host.endSeconds();
        if (host.start.seconds + 0.04 >= target + clip.duration.seconds || target >= hostEnd - 0.04)
            continue;
        const double latest = std::max(hostEnd - 0.05, host.start.seconds);
        double newStart = std::clamp(target, host.start.seconds, latest);
        if (newStart < 0)
            newStart = 0;
        clip.start = MediaTime(newStart);
        const double room = hostEnd - newStart;
        if (clip.duration.seconds - 0.001 > room)
            clip.duration = MediaTime(std::max(room, 0.05));
    }
}

void rehostCompanions(
    VelotrineProject& project, const QList<TimelineClip>& oldScreen, const std::set<TrackKind>& enabledTracks)
{
    rehostCompanions(project.timeline, oldScreen, enabledTracks);
}

} // namespace velotrine::MainLinkage
