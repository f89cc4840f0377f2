#include "Features/Editor/Playback/PreviewItemBuilder.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Audio/InteractionSoundRenderer.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kAudible = 0.0001;
constexpr double kShortestFallback = 0.05;
constexpr double kPitchTolerance = 0.03;

QList<TimelineClip> clipsWhere(const QList<TimelineClip>& clips, bool (*matches)(const TimelineClip&))
{
    QList<TimelineClip> found;
    for (const TimelineClip& clip : clips) {
        if (matches(clip))
            found.append(clip);
    }
    return found;
}

bool isScreenClip(const TimelineClip& clip)
{
    return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
}
bool isSystemAudioClip(const TimelineClip& clip) { return clip.track == TrackKind::systemAudio; }
bool isMicrophoneClip(const TimelineClip& clip) { return clip.track == TrackKind::microphone; }
bool isClickClip(const TimelineClip& clip) { return clip.track == TrackKind::interactionSounds; }

void appendMixInputs(std::vector<AudioMixInputParameters>& into, std::vector<AudioMixInputParameters> added)
{
    for (AudioMixInputParameters& parameters : added)
        into.push_back(std::move(parameters));
}

bool asksForSound(const InteractionSoundSettings& settings)
{
    return (settings.clicksEnabled && settings.clickStyle != ClickSoundStyle::none)
        || (settings.typingEnabled && settings.typingStyle != TypingSoundStyle::none);
}

} // namespace

PreviewPlayerItem makePreviewItem(const PreviewItemRequest& request, const MediaProbe& probe)
{
    PreviewPlayerItem item;
    Composition& composition = item.composition;
    std::vector<AudioMixInputParameters> parameters;
    const QList<TimelineClip> screenClips = clipsWhere(request.clips, isScreenClip);

    const std::optional<double> fallback = request.timelineDurationSeconds > kShortestFallback
        ? std::optional<double>(compositionSeconds(compositionTicks(request.timelineDurationSeconds)))
        : std::nullopt;
    const auto screen
        = TimelineCompositionBuilder::insertScreenVideo(composition, probe, request.videoPath, request.clips, fallback);
    item.screenVideoTrackId = screen.trackId;
    const CompositionTicks composed = screen.duration;
    // Overlays and the webcam play from the item too, so they move at the player's rate.
    item.overlayTrackIds = TimelineCompositionBuilder::insertOverlayVideos(
        composition, probe, request.packageURL, request.audibleClips, request.media, request.proxyMaxEdge);

    // System audio: its own clips at full lane volume, else along the screen clips.
    const QList<TimelineClip> systemClips = clipsWhere(request.clips, isSystemAudioClip);
    TimelineCompositionBuilder::AudioLane system;
    system.path = request.audioPath;
    system.volume = systemClips.isEmpty() ? request.screenVolume : 1.0f;
    system.clips = systemClips.isEmpty() ? screenClips : systemClips;
    appendMixInputs(
        parameters, TimelineCompositionBuilder::insertAudioLane(composition, probe, system, screenClips, composed));

    if (request.micVolume > kAudible) {
        std::vector<AudioMixInputParameters> microphone = TimelineCompositionBuilder::insertClipAudioLanes(
            composition, probe, request.packageURL, request.media, request.audibleClips, [](const TimelineClip& clip) {
                return clip.track == TrackKind::microphone && clip.kind != ClipKind::freezeFrame;
            });
        if (!microphone.empty()) {
            appendMixInputs(parameters, std::move(microphone));
        } else if (request.microphonePath) {
            const QList<TimelineClip> microphoneClips = clipsWhere(request.clips, isMicrophoneClip);
            TimelineCompositionBuilder::AudioLane lane;
            lane.path = *request.microphonePath;
            lane.volume = request.micVolume;
            bool lay = true;
            if (!microphoneClips.isEmpty())
                lane.clips = microphoneClips;
            else // absent clips: the whole recording follows the screen clips
                lay = QFileInfo(lane.path).fileName().toLower() == QLatin1String("microphone.m4a");
            if (lay)
                appendMixInputs(parameters,
                    TimelineCompositionBuilder::insertAudioLane(composition, probe, lane, screenClips, composed));
        }
    }

    if (request.clickVolume > kAudible && asksForSound(request.soundSettings)) {
        std::optional<QString> soundtrack;
        try {
            const InteractionSoundTimeMapping mapping { TimelineTimeMapper::timelineTime,
                TimelineTimeMapper::sourceTime };
            soundtrack = InteractionSoundRenderer::ensureClickFile(request.packageURL,
                InteractionSoundRenderer::soundtrackSeconds(
                    request.timelineDurationSeconds, compositionSeconds(composed)),
                request.interactions, request.soundSettings, screenClips, request.media, mapping);
        } catch (const VelotrineError&) {
            soundtrack.reset(); // the preview plays without clicks
        }
        if (soundtrack) {
            QList<TimelineClip> laneClips;
            for (TimelineClip clip : clipsWhere(request.clips, isClickClip)) {
                clip.sourceIn = MediaTime(std::max(clip.start.seconds, 0.0));
                clip.speed = 1;
                laneClips.append(clip);
            }
            TimelineCompositionBuilder::AudioLane lane;
            lane.path = *soundtrack;
            lane.volume = request.clickVolume;
            lane.clips = laneClips; // none: the whole soundtrack from 0
            appendMixInputs(
                parameters, TimelineCompositionBuilder::insertAudioLane(composition, probe, lane, {}, composed));
        }
    }

    appendMixInputs(parameters,
        TimelineCompositionBuilder::insertBrollAudioLanes(
            composition, probe, request.packageURL, request.media, request.audibleClips));
    appendMixInputs(parameters,
        TimelineCompositionBuilder::insertMusicAndSfxAudioLanes(
            composition, probe, request.packageURL, request.media, request.audibleClips));

    item.usesSpectralTimePitch = std::any_of(request.clips.begin(), request.clips.end(),
        [](const TimelineClip& clip) { return !clip.changesPitch && std::abs(clip.speed - 1.0) > kPitchTolerance; });
    if (!parameters.empty())
        item.audioMix = AudioMix { std::move(parameters) };
    return item;
}

} // namespace velotrine
