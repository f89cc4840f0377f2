#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"

#include <QList>
#include <QUuid>

namespace velotrine {

struct VelotrineProject;

// Compound (group) clips and their members. A member names its group in `parentID`; the
// downward walk visits each id once, so a cycle of parents cannot hang it.
namespace CompoundLayer {

// The clips whose parentID is the id, in list order.
QList<TimelineClip> children(const QUuid& groupID, const QList<TimelineClip>& clips);

// Every clip below the group at any depth, breadth first, each level in list order; the
// group itself is never among them.
QList<TimelineClip> descendants(const QUuid& groupID, const QList<TimelineClip>& clips);

// Moves the group's descendants by `deltaSeconds` (none within 0.0001 s), never before 0,
// when packing, gap closing or swapping moves the group itself. The group is not moved.
void shiftDescendants(const QUuid& groupID, double deltaSeconds, TimelineDocument& timeline);
void shiftDescendants(const QUuid& groupID, double deltaSeconds, VelotrineProject& project);

} // namespace CompoundLayer

} // namespace velotrine
