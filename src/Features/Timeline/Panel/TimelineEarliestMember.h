#pragma once

#include "Core/Models/InteractionTrack.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

// The one member of an unordered set of ids that the panel treats as its representative (the
// animated clip, the focus after pruning, the focus of a lane selection): the earliest item on
// the timeline, ties going to the stored order, so the choice never flickers. Ids without an
// item are passed over; none when no id names an item.
namespace TimelineEarliestMember {

// By start.
std::optional<QUuid> clip(const QSet<QUuid>& ids, const QList<TimelineClip>& clips);
// By the start of the range.
std::optional<QUuid> zoom(const QSet<QUuid>& ids, const QList<ZoomBlock>& zooms);
// By timeline time.
std::optional<QUuid> keyChip(const QSet<QUuid>& ids, const QList<InteractionTrack::MappedKeyChip>& chips);

} // namespace TimelineEarliestMember

} // namespace velotrine
