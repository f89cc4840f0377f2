#include "Features/Timeline/Gestures/ClipLaneTargeting.h"

#include "Core/Models/TimelineDocument.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace ClipLaneTargeting {

TrackGroup trackGroup(TrackKind track)
{
    if (isAudioTrack(track))
        return TrackGroup::audio;
    if (track == TrackKind::zoomPan || track == TrackKind::markers)
        return TrackGroup::utility;
    return TrackGroup::visual;
}

int rowSteps(double translationHeight) { return int(std::round(translationHeight / kLanePitch)); }

bool isLaneLocked(const TimelineDocument* timeline, const TimelineLane& lane)
{
    return timeline && timeline->lockedLanes.contains(lane.id());
}

int laneIndex(const QList<TimelineLane>& lanes, double translationHeight, int startIndex, bool restrictToGroup)
{
    if (startIndex < 0 || startIndex >= lanes.size())
        return startIndex;
    QList<int> candidates;
    candidates.reserve(lanes.size());
    const TrackGroup group = trackGroup(lanes[startIndex].track);
    for (int i = 0; i < lanes.size(); ++i)
        if (!restrictToGroup || trackGroup(lanes[i].track) == group)
            candidates.append(i);
    const qsizetype place = candidates.indexOf(startIndex);
    if (place < 0)
        return startIndex;
    const qsizetype to = std::clamp<qsizetype>(place + rowSteps(translationHeight), 0, candidates.size() - 1);
    return candidates[to];
}

TimelineLane destinationLane(const TimelineClip& clip, const TimelineLane& home, double translationHeight,
    const QList<TimelineLane>& lanes, const TimelineDocument* timeline)
{
    const int h = std::max<int>(int(lanes.indexOf(home)), 0);
    const int reached = laneIndex(lanes, translationHeight, h, true);
    const TimelineLane candidate = reached >= 0 && reached < lanes.size() ? lanes[reached] : home;
    auto unlessLocked = [&](const TimelineLane& lane) { return isLaneLocked(timeline, lane) ? home : lane; };
    if (candidate.track != home.track && canRelocate(clip, candidate))
        return unlessLocked(candidate);
    if (supportsMultipleLanes(home.track)) {
        QList<int> own;
        for (int i = 0; i < lanes.size(); ++i)
            if (lanes[i].track == home.track)
                own.append(i);
        const qsizetype i = own.indexOf(int(lanes.indexOf(home)));
        if (i >= 0) {
            const qsizetype k = i + rowSteps(translationHeight);
            if (k >= 0 && k < own.size())
                return unlessLocked(lanes[own[k]]);
            const std::int64_t next
                = timeline ? timeline->nextLayerIndex(home.track, std::nullopt, std::nullopt) : home.layerIndex + 1;
            return TimelineLane { home.track, std::max({ std::int64_t(0), home.layerIndex + 1, next }) };
        }
    }
    return unlessLocked(candidate);
}

bool canRelocate(const TimelineClip& clip, const TimelineLane& lane)
{
    const TrackKind t = lane.track;
    if (t == TrackKind::keyDisplay || t == TrackKind::zoomPan || t == TrackKind::markers)
        return false;
    if (t == clip.track)
        return supportsMultipleLanes(t) || lane.layerIndex == clip.layerIndex;
    if (t == TrackKind::screen && clip.canPlaceAsExtraMainView())
        return true;
    const auto isGraphic = [](TrackKind track) {
        return track == TrackKind::broll || track == TrackKind::images || track == TrackKind::overlays
            || track == TrackKind::captions;
    };
    if ((t == TrackKind::broll || t == TrackKind::images || t == TrackKind::overlays) && clip.isExtraMainView())
        return true;
    const auto isCapture = [](TrackKind track) {
        return track == TrackKind::screen || track == TrackKind::camera || track == TrackKind::microphone
            || track == TrackKind::systemAudio || track == TrackKind::interactionSounds;
    };
    if (isCapture(t) || isCapture(clip.track))
        return false;
    if (isGraphic(clip.track))
        return isGraphic(t);
    if (clip.track == TrackKind::music || clip.track == TrackKind::soundEffects)
        return t == TrackKind::music || t == TrackKind::soundEffects;
    return false;
}

} // namespace ClipLaneTargeting

} // namespace velotrine
