#include "Features/Export/ExportAudioMixer.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Audio/InteractionSoundRenderer.h"
#include "Features/Export/ExportCompositionSource.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kAudible = 0.0001;

bool isAudible(const TimelineClip& clip) { return !clip.isMuted && clip.volume > kAudible; }

bool isMainScreenClip(const TimelineClip& clip)
{
    return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
}

bool hides(const VelotrineProject& project, TrackKind track) { return project.timeline.hiddenTracks.contains(track); }

QList<TimelineClip> clipsOn(const VelotrineProject& project, TrackKind track)
{
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.track == track)
            clips.append(clip);
    }
    return clips;
}

void append(ExportAudioMixer::Parameters& into, std::vector<AudioMixInputParameters> added)
{
    for (AudioMixInputParameters& parameters : added)
        into.push_back(std::move(parameters));
}

// The settings the soundtrack is rendered with: clicks in the cursor style when both sounds
// would be silent, everything else as set.
InteractionSoundSettings clickSettings(InteractionSoundSettings settings)
{
    const bool clicksSilent = !settings.clicksEnabled || settings.clickStyle == ClickSoundStyle::none;
    const bool typingSilent = !settings.typingEnabled || settings.typingStyle == TypingSoundStyle::none;
    if (clicksSilent && typingSilent) {
        settings.clickStyle = ClickSoundStyle::cursor;
        settings.clicksEnabled = true;
    }
    return settings;
}

} // namespace

namespace ExportAudioMixer {

void mixSystemAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const QString& screenSourcePath, const VelotrineProject& project, const QList<TimelineClip>& screenClips,
    CompositionTicks composedDuration, Parameters& parameters)
{
    if (hides(project, TrackKind::systemAudio) || hides(project, TrackKind::screen))
        return;
    const QList<TimelineClip> systemClips = clipsOn(project, TrackKind::systemAudio);
    if (!systemClips.isEmpty() && std::none_of(systemClips.begin(), systemClips.end(), isAudible))
        return;
    if (systemClips.isEmpty()) {
        const auto first = std::find_if(project.timeline.clips.begin(), project.timeline.clips.end(), isMainScreenClip);
        if (first != project.timeline.clips.end() && !isAudible(*first))
            return;
    }
    // A link out of the package counts as a missing file: the movie's own sound is used.
    const std::optional<QString> systemFile = resolvePackagePath(packageURL, u"Audio/system.m4a");
    TimelineCompositionBuilder::AudioLane lane;
    lane.path = systemFile && QFileInfo(*systemFile).isFile() ? *systemFile : screenSourcePath;
    lane.volume = 1.0f;
    lane.clips = systemClips.isEmpty() ? screenClips : systemClips;
    append(parameters,
        TimelineCompositionBuilder::insertAudioLane(composition, probe, lane, screenClips, composedDuration));
}

void mixMicrophone(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters)
{
    if (hides(project, TrackKind::microphone))
        return;
    append(parameters,
        TimelineCompositionBuilder::insertClipAudioLanes(composition, probe, packageURL, project.media,
            ExportCompositionSource::visibleClips(project.timeline), [](const TimelineClip& clip) {
                return clip.track == TrackKind::microphone && clip.kind != ClipKind::freezeFrame;
            }));
}

void mixClickSounds(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, CompositionTicks composedDuration, Parameters& parameters)
{
    if (hides(project, TrackKind::interactionSounds))
        return;
    const QList<TimelineClip> soundClips = clipsOn(project, TrackKind::interactionSounds);
    if (!soundClips.isEmpty() && soundClips.first().isMuted)
        return;
    const InteractionSoundSettings& stored = project.interactionSounds;
    if (!stored.clicksEnabled && !stored.typingEnabled)
        return;
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (isMainScreenClip(clip))
            screenClips.append(clip);
    }
    const InteractionSoundTimeMapping mapping { TimelineTimeMapper::timelineTime, TimelineTimeMapper::sourceTime };
    const double seconds = InteractionSoundRenderer::soundtrackSeconds(
        project.timeline.duration().seconds, compositionSeconds(composedDuration));
    const std::optional<QString> soundtrack = InteractionSoundRenderer::ensureClickFile(
        packageURL, seconds, project.interactions, clickSettings(stored), screenClips, project.media, mapping);
    if (!soundtrack)
        return;
    // The soundtrack is laid out in timeline time: each clip plays the part under its span.
    QList<TimelineClip> laneClips;
    for (TimelineClip clip : soundClips) {
        clip.sourceIn = MediaTime(std::max(clip.start.seconds, 0.0));
        clip.speed = 1;
        laneClips.append(clip);
    }
    TimelineCompositionBuilder::AudioLane lane;
    lane.path = *soundtrack;
    lane.volume = std::isnan(stored.volume) ? 0.0f : float(std::clamp(stored.volume, 0.0, 1.5));
    if (!laneClips.isEmpty())
        lane.clips = laneClips;
    else
        lane.clips = QList<TimelineClip> {};
    append(parameters, TimelineCompositionBuilder::insertAudioLane(composition, probe, lane, {}, composedDuration));
}

void mixPictureOverlayAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters)
{
    append(parameters,
        TimelineCompositionBuilder::insertBrollAudioLanes(
            composition, probe, packageURL, project.media, ExportCompositionSource::visibleClips(project.timeline)));
}

void mixMusicAndSfxAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters)
{
    append(parameters,
        TimelineCompositionBuilder::insertMusicAndSfxAudioLanes(
            composition, probe, packageURL, project.media, ExportCompositionSource::visibleClips(project.timeline)));
}

} // namespace ExportAudioMixer

namespace ExportAudioDefaults {

bool includesSystemAudio(const VelotrineProject& project)
{
    if (hides(project, TrackKind::systemAudio) || hides(project, TrackKind::screen))
        return false;
    const QList<TimelineClip> systemClips = clipsOn(project, TrackKind::systemAudio);
    if (!systemClips.isEmpty())
        return std::any_of(systemClips.begin(), systemClips.end(), isAudible);
    QList<TimelineClip> screenClips;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (isMainScreenClip(clip))
            screenClips.append(clip);
    }
    return screenClips.isEmpty() || std::any_of(screenClips.begin(), screenClips.end(), isAudible);
}

bool includesMicrophone(const VelotrineProject& project)
{
    if (hides(project, TrackKind::microphone))
        return false;
    const QList<TimelineClip> clips = clipsOn(project, TrackKind::microphone);
    return std::any_of(clips.begin(), clips.end(), isAudible);
}

bool includesClickSounds(const VelotrineProject& project)
{
    if (hides(project, TrackKind::interactionSounds))
        return false;
    const InteractionSoundSettings& settings = project.interactionSounds;
    return (settings.clicksEnabled && settings.clickStyle != ClickSoundStyle::none)
        || (settings.typingEnabled && settings.typingStyle != TypingSoundStyle::none);
}

} // namespace ExportAudioDefaults

} // namespace velotrine
