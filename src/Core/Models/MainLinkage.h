#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"

#include <QList>

#include <set>

namespace velotrine {

struct VelotrineProject;

// Clips that travel with the main picture clips (the screen recording on screen lane 0).
namespace MainLinkage {

// After the main track was re-timed (magnet, ripple, speed change), given its clips as they
// were before: every top-level clip of an enabled track other than the screen and the capture
// tracks (camera, microphone, system audio, interaction sounds) that started on an old main
// clip is moved to the same moment of the recording under that clip now, kept inside it and
// shortened to fit. Clips whose host is gone, or that would barely overlap it, stay.
void rehostCompanions(
    TimelineDocument& timeline, const QList<TimelineClip>& oldScreen, const std::set<TrackKind>& enabledTracks);
void rehostCompanions(
    VelotrineProject& project, const QList<TimelineClip>& oldScreen, const std::set<TrackKind>& enabledTracks);

} // namespace MainLinkage

} // namespace velotrine
