#include "Features/Timeline/Panel/TimelineLaneQueries.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/SmartZoomEngine.h"
#include "Platform/Capture/VoiceoverPlacement.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kMinimumVoiceoverElapsed = 0.25;
constexpr double kVoiceoverHeadroom = 180;
constexpr double kMinimumScopedDuration = 0.2;
constexpr double kMinimumLaneDuration = 1;

// Tracks before whose first lane a previewed lane of a new non-audio track goes.
bool isPictureAnchorKind(TrackKind track)
{
    return !isAudioTrack(track) && track != TrackKind::zoomPan && track != TrackKind::markers;
}

template <typename Pred> qsizetype firstIndex(const QList<TimelineLane>& lanes, Pred pred)
{
    for (qsizetype i = 0; i < lanes.size(); ++i) {
        if (pred(lanes[i]))
            return i;
    }
    return -1;
}

template <typename Pred> qsizetype lastIndex(const QList<TimelineLane>& lanes, Pred pred)
{
    for (qsizetype i = lanes.size() - 1; i >= 0; --i) {
        if (pred(lanes[i]))
            return i;
    }
    return -1;
}

auto onTrack(TrackKind track)
{
    return [track](const TimelineLane& lane) { return lane.track == track; };
}

void insertVoiceoverLane(QList<TimelineLane>& lanes, const TimelineLane& lane)
{
    if (lanes.contains(lane))
        return;
    for (TrackKind after : { TrackKind::microphone, TrackKind::systemAudio, TrackKind::screen }) {
        const qsizetype at = lastIndex(lanes, onTrack(after));
        if (at >= 0) {
            lanes.insert(at + 1, lane);
            return;
        }
    }
    const qsizetype at = lastIndex(lanes, [](const TimelineLane& l) { return participatesInVisualStack(l.track); });
    lanes.insert(at + 1 > 0 ? at + 1 : lanes.size(), lane);
}

void insertPreviewLane(QList<TimelineLane>& lanes, const TimelineLane& lane)
{
    const TrackKind track = lane.track;
    const bool stacksDown = isAudioTrack(track) || track == TrackKind::broll;
    const bool stacksUp = track == TrackKind::screen || track == TrackKind::images || track == TrackKind::overlays
        || track == TrackKind::captions;
    if (!stacksDown && !stacksUp)
        return;
    if (stacksUp) {
        const qsizetype first = firstIndex(lanes, onTrack(track));
        if (first >= 0) {
            lanes.insert(first, lane);
            return;
        }
    } else {
        const qsizetype last = lastIndex(lanes, onTrack(track));
        if (last >= 0) {
            lanes.insert(last + 1, lane);
            return;
        }
    }
    const qsizetype before = isAudioTrack(track)
        ? firstIndex(lanes, [](const TimelineLane& l) { return isAudioTrack(l.track); })
        : firstIndex(lanes, [](const TimelineLane& l) { return isPictureAnchorKind(l.track); });
    lanes.insert(before >= 0 ? before : lanes.size(), lane);
}

// The timeline as its shown level sees it: nested clips give no lanes of their own.
TimelineDocument shownLevel(const TimelineDocument& timeline)
{
    const bool nests = std::any_of(timeline.clips.begin(), timeline.clips.end(),
        [](const TimelineClip& clip) { return clip.parentID.has_value(); });
    if (!nests)
        return timeline;
    QHash<QUuid, qsizetype> indexByID;
    indexByID.reserve(timeline.clips.size());
    for (qsizetype i = 0; i < timeline.clips.size(); ++i)
        indexByID.insert(timeline.clips[i].id, i);
    TimelineDocument level = timeline;
    level.clips.removeIf([&](const TimelineClip& clip) { return !TimelineLaneQueries::showsAtLevel(clip, indexByID); });
    return level;
}

QList<TimelineLane> baseLanes(const VelotrineProject* project, bool hideUtilityLanes)
{
    QList<TimelineLane> lanes = project ? shownLevel(project->timeline).visibleLanes() : QList<TimelineLane>();
    if (hideUtilityLanes) {
        lanes.removeIf([](const TimelineLane& lane) { return isUtilityTrack(lane.track); });
    } else if (firstIndex(lanes, onTrack(TrackKind::zoomPan)) < 0) {
        lanes.append(TimelineLane { TrackKind::zoomPan, 0 });
    }
    if (!project || !project->interactions.hasRecordedKeyShortcuts()) {
        lanes.removeIf(onTrack(TrackKind::keyDisplay));
    } else if (!hideUtilityLanes && firstIndex(lanes, onTrack(TrackKind::keyDisplay)) < 0) {
        const qsizetype zoom = firstIndex(lanes, onTrack(TrackKind::zoomPan));
        lanes.insert(zoom >= 0 ? zoom + 1 : lanes.size(), TimelineLane { TrackKind::keyDisplay, 0 });
    }
    lanes.removeIf(onTrack(TrackKind::markers));
    return lanes;
}

} // namespace

bool TimelineLaneQueries::showsAtLevel(const TimelineClip& clip, const QHash<QUuid, qsizetype>& clipIndexByID)
{
    return !clip.parentID || !clipIndexByID.contains(*clip.parentID);
}

QList<TimelineLane> TimelineLaneQueries::lanes(const Inputs& inputs)
{
    if (!m_lanesBuilt || m_lanesRevision != inputs.projectRevision || m_lanesHideUtility != inputs.hideUtilityLanes
        || m_lanesProject != inputs.project) {
        m_baseLanes = baseLanes(inputs.project, inputs.hideUtilityLanes);
        m_lanesBuilt = true;
        m_lanesRevision = inputs.projectRevision;
        m_lanesHideUtility = inputs.hideUtilityLanes;
        m_lanesProject = inputs.project;
    }
    QList<TimelineLane> lanes = m_baseLanes;

    // The take's layer can change while it grows, so this runs on every call.
    if (inputs.isRecordingVoiceover) {
        const double elapsed
            = std::max(inputs.voiceoverElapsed.value_or(kMinimumVoiceoverElapsed), kMinimumVoiceoverElapsed);
        const QList<TimelineClip> clips = inputs.project ? inputs.project->timeline.clips : QList<TimelineClip>();
        const std::int64_t layer
            = std::max<std::int64_t>(0, VoiceoverPlacement::layerIndex(clips, inputs.voiceoverTimelineStart, elapsed));
        insertVoiceoverLane(lanes, TimelineLane { TrackKind::microphone, layer });
    }

    if (inputs.clipLanePreview) {
        QList<TimelineLane> previewed;
        for (const TimelineLane& lane : *inputs.clipLanePreview) {
            if (!previewed.contains(lane))
                previewed.append(lane);
        }
        for (const TimelineLane& lane : previewed) {
            if (!lanes.contains(lane))
                insertPreviewLane(lanes, lane);
        }
    }
    return lanes;
}

QList<TimelineLane> TimelineLaneQueries::reorderableLanes(const Inputs& inputs)
{
    QList<TimelineLane> result = lanes(inputs);
    result.removeIf([](const TimelineLane& lane) { return !participatesInVisualStack(lane.track); });
    return result;
}

double TimelineLaneQueries::duration(const Inputs& inputs) const
{
    double length = kMinimumLaneDuration;
    if (inputs.scopedDuration)
        length = std::max(*inputs.scopedDuration, kMinimumScopedDuration);
    else if (inputs.project)
        length = std::max(timelineDuration(inputs), kMinimumLaneDuration);
    // Measured from the time origin, so a take inside an opened compound is not counted twice.
    if (inputs.isRecordingVoiceover)
        length = std::max(length, inputs.voiceoverTimelineStart - inputs.timeOrigin + kVoiceoverHeadroom);
    return length;
}

double TimelineLaneQueries::timelineDuration(const Inputs& inputs) const
{
    if (!m_durationBuilt || m_durationRevision != inputs.projectRevision || m_durationProject != inputs.project) {
        m_timelineDuration = inputs.project ? inputs.project->timeline.duration().seconds : 0;
        m_durationBuilt = true;
        m_durationRevision = inputs.projectRevision;
        m_durationProject = inputs.project;
    }
    return m_timelineDuration;
}

void TimelineLaneQueries::refreshRanges(const Inputs& inputs)
{
    if (m_rangesBuilt && m_rangesRevision == inputs.projectRevision && m_rangesProject == inputs.project)
        return;
    m_ranges.clear();
    m_trackRanges.clear();
    if (inputs.project) {
        const QList<TimelineClip>& clips = inputs.project->timeline.clips;
        m_ranges = PlayheadPlacement::ranges(clips, inputs.project->timeline);
        for (TrackKind track : allTrackKinds())
            m_trackRanges.insert(track, PlayheadPlacement::trackRanges(track, clips));
    }
    m_rangesBuilt = true;
    m_rangesRevision = inputs.projectRevision;
    m_rangesProject = inputs.project;
}

double TimelineLaneQueries::resolvedPlayhead(const Inputs& inputs, double seconds)
{
    const double end = inputs.timeOrigin + duration(inputs);
    if (!inputs.project || !inputs.snapEnabled)
        return std::min(std::max(seconds, inputs.timeOrigin), end);
    refreshRanges(inputs);
    return PlayheadPlacement::resolve(seconds, m_ranges, inputs.timeOrigin, end, inputs.pixelsPerSecond);
}

double TimelineLaneQueries::resolvedInsertTime(const Inputs& inputs, double seconds, std::optional<TrackKind> track)
{
    if (!inputs.project || !inputs.snapEnabled)
        return std::max(inputs.timeOrigin, seconds);
    refreshRanges(inputs);
    return PlayheadPlacement::resolveInsert(seconds, m_trackRanges.value(track.value_or(TrackKind::screen)), m_ranges,
        inputs.timeOrigin, inputs.timeOrigin + duration(inputs), inputs.pixelsPerSecond);
}

const QList<PlayheadPlacement::Range>& TimelineLaneQueries::playableRanges(const Inputs& inputs)
{
    refreshRanges(inputs);
    return m_ranges;
}

std::optional<double> TimelineLaneQueries::zoomClampEnd(const Inputs& inputs) const
{
    if (!inputs.project)
        return std::nullopt;
    return SmartZoomEngine::zoomTimelineEnd(inputs.project->timeline);
}

} // namespace velotrine
