#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QUuid>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The rules that the group and mask commands share: which selected clips become members, on
// which track a new group goes, how text is framed, and how the children of a dissolved group
// are seated on free lanes.
namespace CompoundSelection {

// A group, a clip on a picture track, or a clip of a picture kind; not sound or zoom items.
bool isVisualLayer(const TimelineClip& clip);
// The selected visual layers of the first selected clip's scope, in timeline order.
QList<TimelineClip> members(const VelotrineProject& project, const QList<QUuid>& clipIDs);
// The track of a new group of these members: screen, camera, b-roll, all images, all text,
// the first multi-lane track, else overlays.
TrackKind compoundTrack(const QList<TimelineClip>& clips);
// The copy of a member that frames the group: straight text gets the box of its text.
TimelineClip visualMember(const TimelineClip& clip, const VelotrineProject& project);
// Seats the children on the first lanes of their tracks in the scope where neither a clip
// of the scope nor a child seated before overlaps them by more than 1 ms.
void restoreStackedLanes(const QList<QUuid>& childIDs, const std::optional<QUuid>& parentID, VelotrineProject& project);
// The stored lane of a group on the track: raised to 0 on a multi-lane track, else 0.
std::int64_t storedLane(TrackKind track, std::int64_t lane);
// A group clip with the id and the neutral fields, spanning the members (at least 0.2 s).
TimelineClip groupClip(const QUuid& id, const QList<TimelineClip>& members, TrackKind track);

} // namespace CompoundSelection

} // namespace velotrine
