#pragma once

#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QSet>
#include <QUuid>

namespace velotrine {

// Clips that share a link group id move, trim and delete together; only top-level clips.
namespace ClipLink {

QSet<QUuid> expandWithLinked(const QSet<QUuid>& ids, const QList<TimelineClip>& clips);
// The clip can be unlinked (it has a link group id), whether or not another clip shares it.
bool isLinked(const TimelineClip& clip);

} // namespace ClipLink

} // namespace velotrine
