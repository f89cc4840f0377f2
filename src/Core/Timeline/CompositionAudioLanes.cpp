#include "Core/Timeline/CompositionRuns.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/PackagePath.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineCompositionBuilder {

using namespace compositionruns;

namespace {

bool isAudible(const TimelineClip& clip)
{
    return !clip.isMuted && clip.volume > kAudibleThreshold; // NaN is not audible
}

// Lays the runs of one file onto as many composition tracks as overlaps need: a run goes to
// the first track whose content ends before it starts, so no run is ever inserted inside
// another and shifts what follows it.
class AudioRunLayer {
public:
    AudioRunLayer(Composition& composition, const MediaTrack& source, const QString& path, float gain)
        : m_composition(composition)
        , m_source(source)
        , m_path(path)
        , m_gain(gain)
    {
    }

    void addTrack(int trackId, AudioMixInputParameters parameters)
    {
        m_tracks.push_back(LaneTrack { trackId, std::move(parameters), 0 });
    }

    void lay(const AudioRun& run)
    {
        const double start = std::max(run.timelineStart, 0.0);
        LaneTrack& lane = trackFor(start);
        CompositionTrack& track = *m_composition.track(lane.trackId);
        if (start - compositionSeconds(lane.cursor) > kContinuityTolerance) {
            const CompositionTicks startTicks = compositionTicks(start);
            track.insertEmptyTimeRange({ lane.cursor, startTicks - lane.cursor });
            lane.parameters.setVolume(0.0f, lane.cursor);
            lane.cursor = startTicks;
        }
        const CompositionTicks at = lane.cursor;
        const CompositionTicks end = std::max(at + 1, compositionTicks(start + run.timelineDuration));
        if (m_source.durationSeconds > kMinimumLength) {
            const CompositionTimeRange range = clampedSource(
                std::max(run.sourceIn, 0.0), run.sourceDuration, m_source.startSeconds, m_source.endSeconds());
            track.insertTimeRange(m_path, m_source.streamIndex, range, at, !run.changePitch);
            const CompositionTicks played = ticksAtRunSpeed(range, run.sourceDuration, end - at);
            if (range.duration != played)
                track.scaleTimeRange({ at, range.duration }, played);
            track.insertEmptyTimeRange({ at + played, end - at - played });
        }
        const float volume = std::min(run.volume * m_gain, float(kVolumeCeiling));
        lane.parameters.setVolumeRamp(volume, volume, { at, end - at });
        lane.cursor = end;
    }

    // Silence from the end of the last run to the end of the composition.
    void addTail(CompositionTicks composedDuration)
    {
        for (LaneTrack& lane : m_tracks) {
            if (compositionSeconds(composedDuration) - compositionSeconds(lane.cursor) > kContinuityTolerance) {
                m_composition.track(lane.trackId)
                    ->insertEmptyTimeRange({ lane.cursor, composedDuration - lane.cursor });
                lane.parameters.setVolume(0.0f, lane.cursor);
            }
        }
    }

    std::vector<AudioMixInputParameters> take()
    {
        std::vector<AudioMixInputParameters> result;
        for (LaneTrack& lane : m_tracks)
            result.push_back(std::move(lane.parameters));
        return result;
    }

private:
    struct LaneTrack {
        int trackId;
        AudioMixInputParameters parameters;
        CompositionTicks cursor;
    };

    LaneTrack& trackFor(double start)
    {
        for (LaneTrack& lane : m_tracks) {
            if (start - compositionSeconds(lane.cursor) >= -kContinuityTolerance)
                return lane;
        }
        const int trackId = m_composition.addTrack(CompositionMediaType::audio).trackId();
        AudioMixInputParameters parameters(trackId);
        if (start > kMinimumLength)
            parameters.setVolume(0.0f, 0);
        addTrack(trackId, std::move(parameters));
        return m_tracks.back();
    }

    Composition& m_composition;
    MediaTrack m_source;
    QString m_path;
    float m_gain;
    std::vector<LaneTrack> m_tracks;
};

} // namespace

std::vector<AudioMixInputParameters> insertAudioLane(Composition& composition, const MediaProbe& probe,
    const AudioLane& lane, const QList<TimelineClip>& mirrorClips, CompositionTicks composedDuration)
{
    if (!(lane.volume > float(kAudibleThreshold)))
        return {};
    const QList<TimelineClip>& clips = lane.clips ? *lane.clips : mirrorClips;
    if (!clips.isEmpty() && std::none_of(clips.begin(), clips.end(), isAudible))
        return {};

    const MediaAsset asset = probe.probe(lane.path);
    const MediaTrack* source = asset.firstTrack(MediaTrackKind::audio);
    if (!source)
        return {};
    CompositionTrack& track = composition.addTrack(CompositionMediaType::audio);
    AudioMixInputParameters parameters(track.trackId());

    if (clips.isEmpty()) {
        const CompositionTicks length = std::min(composedDuration, compositionTicks(asset.durationSeconds));
        track.insertTimeRange(lane.path, source->streamIndex, { 0, length }, 0);
        parameters.setVolume(lane.volume, 0);
        return { parameters };
    }

    const std::vector<ClipTiming> sorted = sortedTimings(clips, [](const TimelineClip&) { return true; });
    if (sorted.front().start > kMinimumLength)
        parameters.setVolume(0.0f, 0);
    // Muted, silent and freeze-frame clips leave gaps, which play silence.
    std::vector<ClipTiming> kept = sortedTimings(clips, [](const TimelineClip& clip) {
        return clip.kind != ClipKind::freezeFrame && isAudible(clip)
            && std::min(clip.volume, kVolumeCeiling) > kAudibleThreshold;
    });
    for (ClipTiming& timing : kept)
        timing.volume = double(float(std::min(timing.volume, kVolumeCeiling)));
    const std::vector<AudioRun> runs = coalesceContinuousAudioRuns(kept);
    if (runs.empty())
        return {};

    AudioRunLayer layer(composition, *source, lane.path, lane.volume);
    layer.addTrack(track.trackId(), std::move(parameters));
    for (const AudioRun& run : runs)
        layer.lay(run);
    layer.addTail(composedDuration);
    return layer.take();
}

std::vector<AudioMixInputParameters> insertClipAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips,
    const std::function<bool(const TimelineClip&)>& matching)
{
    // Groups by media in the order their first clip appears.
    std::vector<std::pair<QUuid, QList<TimelineClip>>> groups;
    QHash<QUuid, std::size_t> groupIndex;
    for (const TimelineClip& clip : clips) {
        if (!clip.mediaID || !matching(clip) || !isAudible(clip))
            continue;
        const auto found = groupIndex.constFind(*clip.mediaID);
        if (found == groupIndex.cend()) {
            groupIndex.insert(*clip.mediaID, groups.size());
            groups.push_back({ *clip.mediaID, { clip } });
        } else {
            groups[*found].second.append(clip);
        }
    }

    std::vector<AudioMixInputParameters> result;
    for (const auto& [mediaID, groupClips] : groups) {
        const auto reference = std::find_if(
            media.begin(), media.end(), [&](const MediaReference& entry) { return entry.id == mediaID; });
        if (reference == media.end())
            continue;
        // The path comes from the project file: refused paths count as missing media.
        const std::optional<QString> file = resolvePackagePath(packageURL, reference->relativePath);
        if (!file || !QFileInfo::exists(*file))
            continue;
        const MediaAsset asset = probe.probe(*file);
        const MediaTrack* source = asset.firstTrack(MediaTrackKind::audio);
        if (!source)
            continue;
        const int trackId = composition.addTrack(CompositionMediaType::audio).trackId();
        const std::vector<AudioRun> runs
            = coalesceContinuousAudioRuns(sortedTimings(groupClips, [](const TimelineClip&) { return true; }));
        AudioMixInputParameters parameters(trackId);
        if (!runs.empty() && runs.front().timelineStart > kMinimumLength)
            parameters.setVolume(0.0f, 0);
        AudioRunLayer layer(composition, *source, *file, 1.0f);
        layer.addTrack(trackId, std::move(parameters));
        for (const AudioRun& run : runs)
            layer.lay(run);
        for (AudioMixInputParameters& laid : layer.take())
            result.push_back(std::move(laid));
    }
    return result;
}

bool isMicrophoneLaneClip(const TimelineClip& clip)
{
    return clip.track == TrackKind::microphone && clip.kind != ClipKind::freezeFrame;
}

bool isBrollLaneClip(const TimelineClip& clip)
{
    if (clip.kind == ClipKind::broll || clip.kind == ClipKind::cameraVideo)
        return true;
    if ((clip.track == TrackKind::broll || clip.track == TrackKind::camera) && clip.kind != ClipKind::freezeFrame)
        return true;
    return clip.track == TrackKind::screen && clip.layerIndex > 0 && clip.kind != ClipKind::freezeFrame
        && clip.kind != ClipKind::group;
}

bool isMusicLaneClip(const TimelineClip& clip)
{
    return (clip.track == TrackKind::music || clip.track == TrackKind::soundEffects)
        && clip.kind != ClipKind::freezeFrame;
}

std::vector<AudioMixInputParameters> insertBrollAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips)
{
    return insertClipAudioLanes(composition, probe, packageURL, media, clips, isBrollLaneClip);
}

std::vector<AudioMixInputParameters> insertMusicAndSfxAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips)
{
    return insertClipAudioLanes(composition, probe, packageURL, media, clips, isMusicLaneClip);
}

} // namespace velotrine::TimelineCompositionBuilder
