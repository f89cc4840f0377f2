#include "Core/Timeline/TimelineMagnet.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace velotrine::TimelineCompositionBuilder {

namespace {

constexpr double kMinimumAdvance = 0.001;
constexpr double kCompanionMatch = 0.08;

void sortClipsByStart(TimelineDocument& timeline)
{
    std::stable_sort(timeline.clips.begin(), timeline.clips.end(),
        [](const TimelineClip& a, const TimelineClip& b) { return a.start.seconds < b.start.seconds; });
}

// Lays one lane end to end from 0; nothing but the starts changes. No layer: all layers of
// the track as one lane.
void packLane(TimelineDocument& timeline, TrackKind track, std::optional<std::int64_t> layerIndex)
{
    std::vector<qsizetype> lane;
    for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
        const TimelineClip& clip = timeline.clips[i];
        if (clip.track == track && !clip.parentID && (!layerIndex || clip.layerIndex == *layerIndex))
            lane.push_back(i);
    }
    std::stable_sort(lane.begin(), lane.end(), [&timeline](qsizetype a, qsizetype b) {
        return timeline.clips[a].start.seconds < timeline.clips[b].start.seconds;
    });
    double cursor = 0.0;
    for (qsizetype position : lane) {
        TimelineClip& clip = timeline.clips[position];
        const double delta = cursor - clip.start.seconds;
        clip.start = MediaTime(cursor);
        const double advance = std::max(clip.duration.seconds, kMinimumAdvance);
        if (clip.kind == ClipKind::group) {
            const QUuid groupID = clip.id; // the reference does not survive the shift
            CompoundLayer::shiftDescendants(groupID, delta, timeline);
        }
        cursor += advance;
    }
}

void resyncLinkedCaptureCompanionsToMainHosts(
    TimelineDocument& timeline, const QList<TimelineClip>& oldScreen, const QList<TimelineClip>& newScreen)
{
    QHash<QUuid, const TimelineClip*> newByID;
    for (const TimelineClip& clip : newScreen) {
        if (!newByID.contains(clip.id))
            newByID.insert(clip.id, &clip);
    }
    for (TimelineClip& clip : timeline.clips) {
        if (!isCaptureCompanionTrack(clip.track))
            continue;
        const auto host = std::find_if(oldScreen.begin(), oldScreen.end(), [&clip](const TimelineClip& spine) {
            return std::abs(spine.start.seconds - clip.start.seconds) < kCompanionMatch
                && std::abs(spine.duration.seconds - clip.duration.seconds) < kCompanionMatch;
        });
        if (host == oldScreen.end())
            continue;
        const auto moved = newByID.constFind(host->id);
        if (moved == newByID.constEnd())
            continue;
        clip.start = (*moved)->start;
        clip.duration = (*moved)->duration;
    }
}

} // namespace

void magnetize(TimelineDocument& timeline, const std::set<TrackKind>& followTracks)
{
    const QList<TimelineClip> oldScreen = TimelineTimeMapper::mainScreenClips(timeline.clips);
    packLane(timeline, TrackKind::screen, 0);
    const QList<TimelineClip> newScreen = TimelineTimeMapper::mainScreenClips(timeline.clips);
    resyncLinkedCaptureCompanionsToMainHosts(timeline, oldScreen, newScreen);
    sortClipsByStart(timeline);
    TimelineZoomRemapper::rehostToScreenClips(timeline, oldScreen);
    if (!followTracks.empty())
        MainLinkage::rehostCompanions(timeline, oldScreen, followTracks);
}

void magnetizeSelection(TimelineDocument& timeline, const QSet<QUuid>& clipIDs, const std::set<TrackKind>& followTracks)
{
    std::vector<std::pair<TrackKind, std::int64_t>> selected;
    bool touchesScreen = false;
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        if (clipIDs.contains(clip.id) && !clip.parentID) {
            selected.emplace_back(clip.track, clip.layerIndex);
            touchesScreen = touchesScreen || clip.track == TrackKind::screen;
        }
    }
    if (selected.empty())
        return;
    if (touchesScreen)
        magnetize(timeline, followTracks);

    // A lane is a track with one layer, or with every layer (no layer).
    std::vector<std::pair<TrackKind, std::optional<std::int64_t>>> packed;
    for (const auto& [track, layer] : selected) {
        std::optional<std::optional<std::int64_t>> lane;
        switch (track) {
        case TrackKind::screen:
            break; // the main spine went above; other screen lanes are not packed
        case TrackKind::camera:
            if (!touchesScreen)
                lane = std::optional<std::int64_t>();
            break;
        case TrackKind::microphone:
        case TrackKind::systemAudio:
        case TrackKind::interactionSounds:
            if (!touchesScreen)
                lane = std::optional<std::int64_t>(layer);
            break;
        case TrackKind::music:
        case TrackKind::soundEffects:
        case TrackKind::broll:
        case TrackKind::images:
        case TrackKind::overlays:
        case TrackKind::captions:
            lane = std::optional<std::int64_t>(layer);
            break;
        case TrackKind::keyDisplay:
        case TrackKind::zoomPan:
        case TrackKind::effects:
        case TrackKind::cameraLayout:
        case TrackKind::markers:
            lane = std::optional<std::int64_t>();
            break;
        }
        if (!lane)
            continue;
        const std::pair<TrackKind, std::optional<std::int64_t>> key { track, *lane };
        if (std::find(packed.begin(), packed.end(), key) != packed.end())
            continue;
        packed.push_back(key);
        packLane(timeline, track, *lane);
    }
    sortClipsByStart(timeline);
}

bool moveTriggersMainSpineMagnet(const QSet<QUuid>& clipIDs, const TimelineDocument& timeline)
{
    if (clipIDs.isEmpty())
        return false;
    QHash<QUuid, const TimelineClip*> firstByID;
    for (const TimelineClip& clip : timeline.clips) {
        if (clipIDs.contains(clip.id) && !firstByID.contains(clip.id))
            firstByID.insert(clip.id, &clip);
    }
    return std::any_of(
        firstByID.begin(), firstByID.end(), [](const TimelineClip* clip) { return clip->isPrimaryMainPicture(); });
}

void magnetize(VelotrineProject& project, const std::set<TrackKind>& followTracks)
{
    magnetize(project.timeline, followTracks);
}

void magnetizeSelection(VelotrineProject& project, const QSet<QUuid>& clipIDs, const std::set<TrackKind>& followTracks)
{
    magnetizeSelection(project.timeline, clipIDs, followTracks);
}

bool moveTriggersMainSpineMagnet(const QSet<QUuid>& clipIDs, const VelotrineProject& project)
{
    return moveTriggersMainSpineMagnet(clipIDs, project.timeline);
}

} // namespace velotrine::TimelineCompositionBuilder
