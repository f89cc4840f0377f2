#include "Core/Models/ClipLink.h"

namespace velotrine {

QSet<QUuid> ClipLink::expandWithLinked(const QSet<QUuid>& ids, const QList<TimelineClip>& clips)
{
    QSet<QUuid> groups;
    for (const TimelineClip& clip : clips) {
        if (ids.contains(clip.id) && isLinked(clip))
            groups.insert(*clip.linkGroupID);
    }
    if (groups.isEmpty())
        return ids;
    QSet<QUuid> result = ids;
    for (const TimelineClip& clip : clips) {
        if (isLinked(clip) && groups.contains(*clip.linkGroupID))
            result.insert(clip.id);
    }
    return result;
}

bool ClipLink::isLinked(const TimelineClip& clip) { return clip.linkGroupID.has_value() && !clip.parentID.has_value(); }

} // namespace velotrine
