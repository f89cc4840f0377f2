#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QString>

#include <vector>

namespace velotrine {

struct VelotrineProject;

// The audio half of a movie export: lays the project's sounds into the export composition,
// each mixer appending the mix parameters of the tracks it adds, in call order. Any thread
// (the export's worker); probes block while they read. Failures of the builder and of the
// click soundtrack pass through unchanged.
namespace ExportAudioMixer {

using Parameters = std::vector<AudioMixInputParameters>;

// The recorded system audio ("Audio/system.m4a", else the screen source's own audio) on the
// system-audio clips, else on the main screen clips (`screenClips`, in start order). Nothing
// when the screen or system-audio track is hidden, when system-audio clips exist and none is
// audible, or, without such clips, when the first main screen clip is muted or silent.
void mixSystemAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const QString& screenSourcePath, const VelotrineProject& project, const QList<TimelineClip>& screenClips,
    CompositionTicks composedDuration, Parameters& parameters);

// The visible microphone clips (not freeze frames); nothing when the track is hidden.
void mixMicrophone(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters);

// The click and typing soundtrack in timeline time, rendered when needed; nothing when the
// track is hidden, its first clip muted, or both sounds switched off. With both styles
// silent the clicks play with the cursor style.
void mixClickSounds(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, CompositionTicks composedDuration, Parameters& parameters);

// The sound of picture overlays (b-roll, camera, upper screen lanes) and of music and sound
// effects, visible clips only.
void mixPictureOverlayAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters);
void mixMusicAndSfxAudio(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const VelotrineProject& project, Parameters& parameters);

} // namespace ExportAudioMixer

// The initial state of the export sheet's three audio switches: whether each source has
// something to be heard. Pure.
namespace ExportAudioDefaults {

bool includesSystemAudio(const VelotrineProject& project);
bool includesMicrophone(const VelotrineProject& project);
bool includesClickSounds(const VelotrineProject& project);

} // namespace ExportAudioDefaults

} // namespace velotrine
