#pragma once

#include "Core/Models/ClipMove.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <set>

namespace velotrine {

struct VelotrineProject;

// Clips that travel with the main picture clips (the screen recording on screen lane 0): on
// the enabled tracks, the webcam and audio recorded with it (same start and length within
// 0.08 s) and whatever else overlaps it by more than 1 ms; extra screen views always. Clips
// inside groups never take part. The switch and the tracks are editor preferences the
// callers pass.
namespace MainLinkage {

// The items followed by a move of every companion of each moved main clip, by the same shift
// (never before 0), with no new track or layer.
QList<ClipMove> expandMoveItems(const QList<ClipMove>& items, const QList<TimelineClip>& clips, bool enabled,
    const std::set<TrackKind>& enabledTracks);
// The selection with the companions of every selected main clip.
QSet<QUuid> expandWithMainLinkage(
    const QSet<QUuid>& ids, const QList<TimelineClip>& clips, bool enabled, const std::set<TrackKind>& enabledTracks);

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
