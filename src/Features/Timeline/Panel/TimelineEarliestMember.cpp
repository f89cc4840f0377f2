#include "Features/Timeline/Panel/TimelineEarliestMember.h"

namespace velotrine::TimelineEarliestMember {

namespace {

template <typename Item, typename TimeOf>
std::optional<QUuid> earliest(const QSet<QUuid>& ids, const QList<Item>& items, TimeOf timeOf)
{
    if (ids.isEmpty())
        return std::nullopt;
    const Item* best = nullptr;
    for (const Item& item : items) {
        // Strictly earlier only, so equal times keep the stored order.
        if (ids.contains(item.id) && (!best || timeOf(item) < timeOf(*best)))
            best = &item;
    }
    if (!best)
        return std::nullopt;
    return best->id;
}

} // namespace

std::optional<QUuid> clip(const QSet<QUuid>& ids, const QList<TimelineClip>& clips)
{
    return earliest(ids, clips, [](const TimelineClip& c) { return c.start.seconds; });
}

std::optional<QUuid> zoom(const QSet<QUuid>& ids, const QList<ZoomBlock>& zooms)
{
    return earliest(ids, zooms, [](const ZoomBlock& z) { return z.range.start.seconds; });
}

std::optional<QUuid> keyChip(const QSet<QUuid>& ids, const QList<InteractionTrack::MappedKeyChip>& chips)
{
    return earliest(ids, chips, [](const InteractionTrack::MappedKeyChip& chip) { return chip.timelineTime; });
}

} // namespace velotrine::TimelineEarliestMember
