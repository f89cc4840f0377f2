#pragma once

#include "Core/Models/TrackKind.h"
#include "Core/Models/VelotrineProject.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>
#include <set>

namespace velotrine {

class EditorSettingsStore;

// The checks every editing action repeats, in one place: which clips may be edited, which are
// in the open room, which may be grouped, flipped, linked. Pure; each check costs what the
// selection holds, not what the timeline holds.
namespace EditorSelectionRules {

// The clip's lane is listed in the timeline's locked lanes.
bool isLocked(const TimelineClip& clip, const TimelineDocument& timeline);
// The ids of `ids` that name a clip on an unlocked lane.
QSet<QUuid> unlockedClipIDs(const QSet<QUuid>& ids, const TimelineDocument& timeline);
// The clip sits directly in the open room (top level when none is open).
bool isInScope(const TimelineClip& clip, const std::optional<QUuid>& scope);
// The clip may become a member of a compound (the check GroupClipsCommand makes too).
bool isGroupable(const TimelineClip& clip);
// The clip can be mirrored.
bool isFlippable(const TimelineClip& clip);
// The clips the ids name, in timeline order: "the first of a set" is the earliest of these.
QList<const TimelineClip*> clipsInOrder(const QSet<QUuid>& ids, const TimelineDocument& timeline);
// The first id of `ids` in timeline order; none when no id names a clip.
std::optional<QUuid> firstInTimelineOrder(const QSet<QUuid>& ids, const TimelineDocument& timeline);
// The tracks whose clips ride along with the main track; empty with the linkage off.
std::set<TrackKind> mainFollowTracks(const EditorSettingsStore& settings);
// The lane of the zoom blocks.
QString zoomLaneID();

} // namespace EditorSelectionRules

} // namespace velotrine
