#include "Core/Models/MainLinkage.h"

#include "Core/Models/VelotrineProject.h"

#include <QHash>

#include <algorithm>

namespace velotrine::MainLinkage {

namespace {

constexpr double kMinimumSpeed = 0.05;

bool isSpanMatchedTrack(TrackKind track)
{
    return track == TrackKind::camera || track == TrackKind::microphone || track == TrackKind::systemAudio
        || track == TrackKind::interactionSounds;
}

} // namespace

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
        if (clip.parentID || clip.track == TrackKind::screen || isSpanMatchedTrack(clip.track)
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
