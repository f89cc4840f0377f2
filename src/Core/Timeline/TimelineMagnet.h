#pragma once

#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"

#include <QSet>
#include <QUuid>

#include <set>

namespace velotrine {

struct VelotrineProject;

// The magnet: lays the top-level clips of a lane end to end from time 0 in their time order.
// Packing the main spine (screen lane 0) also moves the capture clips recorded with each
// spine clip, re-hosts the zoom blocks and carries the clips of the follow tracks. Changes
// the timeline in place on the caller's thread; never fails.
namespace TimelineCompositionBuilder {

// Packs the main spine and carries its capture companions (camera, microphone, system audio
// and interaction sounds clips that start and last within 0.08 s of a spine clip), its zoom
// blocks and, when given, the clips of `followTracks`; then sorts the clips by start.
void magnetize(TimelineDocument& timeline, const std::set<TrackKind>& followTracks);

// Packs the lanes of the selected top-level clips: the main spine once when any of them is on
// the screen track (then camera and the capture audio lanes follow it rather than packing),
// each other clip's own lane, or all lanes together on single-lane tracks; then sorts the
// clips by start. Ids that name no top-level clip are ignored.
void magnetizeSelection(
    TimelineDocument& timeline, const QSet<QUuid>& clipIDs, const std::set<TrackKind>& followTracks);

// Whether any of the ids names a main spine clip (the first clip with each id).
bool moveTriggersMainSpineMagnet(const QSet<QUuid>& clipIDs, const TimelineDocument& timeline);

// The same on a project's timeline.
void magnetize(VelotrineProject& project, const std::set<TrackKind>& followTracks);
void magnetizeSelection(VelotrineProject& project, const QSet<QUuid>& clipIDs, const std::set<TrackKind>& followTracks);
bool moveTriggersMainSpineMagnet(const QSet<QUuid>& clipIDs, const VelotrineProject& project);

} // namespace TimelineCompositionBuilder

} // namespace velotrine
