#include "Core/Models/CompoundLayer.h"

#include "Core/Models/VelotrineProject.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace velotrine::CompoundLayer {

namespace {

// Positions of the descendants in `clips`, breadth first. One pass builds the child lists, so
// a walk costs one pass however many groups are nested.
QList<qsizetype> descendantPositions(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QHash<QUuid, QList<qsizetype>> childrenByParent;
    for (qsizetype i = 0; i < clips.size(); ++i) {
        if (clips[i].parentID)
            childrenByParent[*clips[i].parentID].append(i);
    }
    QList<qsizetype> result;
    QSet<QUuid> seen { groupID };
    QList<QUuid> queue { groupID };
    for (qsizetype head = 0; head < queue.size(); ++head) {
        const auto found = childrenByParent.constFind(queue[head]);
        if (found == childrenByParent.constEnd())
            continue;
        for (qsizetype position : *found) {
            const TimelineClip& clip = clips[position];
            if (seen.contains(clip.id))
                continue;
            seen.insert(clip.id);
            result.append(position);
            if (clip.kind == ClipKind::group)
                queue.append(clip.id);
        }
    }
    return result;
}

} // namespace

QList<TimelineClip> children(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : clips) {
        if (clip.parentID == groupID)
            result.append(clip);
    }
    return result;
}

QList<TimelineClip> descendants(const QUuid& groupID, const QList<TimelineClip>& clips)
{
    QList<TimelineClip> result;
    for (qsizetype position : descendantPositions(groupID, clips))
        result.append(clips[position]);
    return result;
}

void shiftDescendants(const QUuid& groupID, double deltaSeconds, TimelineDocument& timeline)
{
    if (std::abs(deltaSeconds) <= 0.0001)
        return;
    QSet<QUuid> ids;
    for (qsizetype position : descendantPositions(groupID, timeline.clips))
        ids.insert(timeline.clips[position].id);
    if (ids.isEmpty())
        return;
    // Every clip carrying a descendant's id moves, duplicates included.
    for (TimelineClip& clip : timeline.clips) {
        if (!ids.contains(clip.id))
            continue;
        const double shifted = clip.start.seconds + deltaSeconds;
        clip.start = MediaTime(shifted >= 0 ? shifted : 0);
    }
}

void shiftDescendants(const QUuid& groupID, double deltaSeconds, VelotrineProject& project)
{
    shiftDescendants(groupID, deltaSeconds, project.timeline);
}

} // namespace velotrine::CompoundLayer
