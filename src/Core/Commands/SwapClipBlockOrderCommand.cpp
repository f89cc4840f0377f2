#include "Core/Commands/SwapClipBlockOrderCommand.h"

#include "Core/Commands/ClipLaneSwap.h"
#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace velotrine {

SwapClipBlockOrderCommand::SwapClipBlockOrderCommand(QList<QUuid> clipIDs, int direction)
    : m_clipIDs(std::move(clipIDs))
    , m_direction(direction)
{
}

QList<QList<TimelineClip>> SwapClipBlockOrderCommand::laneGroups(const QList<TimelineClip>& clips) const
{
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    QList<QList<TimelineClip>> groups;
    QHash<TimelineLane, qsizetype> groupOfLane;
    QSet<QUuid> taken;
    for (const QUuid& id : m_clipIDs) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0 || clips[i].parentID || taken.contains(id))
            continue;
        taken.insert(id);
        // Lanes by exact track and layer, as the lane order takes them.
        const TimelineLane lane { clips[i].track, clips[i].layerIndex };
        auto group = groupOfLane.constFind(lane);
        if (group == groupOfLane.constEnd()) {
            group = groupOfLane.insert(lane, groups.size());
            groups.append(QList<TimelineClip>());
        }
        groups[*group].append(clips[i]);
    }
    for (QList<TimelineClip>& group : groups)
        CommandSupport::sortClipsByStart(group);
    return groups;
}

std::optional<QList<TimelineClip>> SwapClipBlockOrderCommand::reorderedLane(
    const QList<TimelineClip>& group, const QList<TimelineClip>& clips) const
{
    if (group.isEmpty())
        return std::nullopt;
    const QList<TimelineClip> lane = ClipLaneSwap::laneClips(group.first(), clips);
    QSet<QUuid> ids;
    for (const TimelineClip& clip : group)
        ids.insert(clip.id);
    qsizetype lo = -1;
    qsizetype hi = -1;
    for (qsizetype i = 0; i < lane.size(); ++i) {
        if (!ids.contains(lane[i].id))
            continue;
        if (lo < 0)
            lo = i;
        hi = i;
    }
    if (lo < 0)
        return std::nullopt;
    QList<TimelineClip> result;
    result.reserve(lane.size());
    if (m_direction >= 0) {
        if (hi == lane.size() - 1)
            return std::nullopt;
        result << lane.mid(0, lo) << lane[hi + 1] << lane.mid(lo, hi - lo + 1) << lane.mid(hi + 2);
    } else {
        if (lo == 0)
            return std::nullopt;
        result << lane.mid(0, lo - 1) << lane.mid(lo, hi - lo + 1) << lane[lo - 1] << lane.mid(hi + 1);
    }
    return result;
}

void SwapClipBlockOrderCommand::validate(const VelotrineProject& project) const
{
    if (m_direction == 0)
        CommandSupport::fail(QStringLiteral("Nothing to swap"));
    const QList<TimelineClip>& clips = project.timeline.clips;
    const QList<QList<TimelineClip>> groups = laneGroups(clips);
    const bool canSwap = std::any_of(groups.cbegin(), groups.cend(),
        [&](const QList<TimelineClip>& group) { return reorderedLane(group, clips).has_value(); });
    if (!canSwap)
        CommandSupport::fail(QStringLiteral("No neighbor to swap on this lane"));
}

void SwapClipBlockOrderCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    const QList<TimelineClip> oldMain = CommandSupport::primaryMainPictures(project.timeline.clips);
    bool mainLaneMoved = false;
    for (const QList<TimelineClip>& group : laneGroups(project.timeline.clips)) {
        const std::optional<QList<TimelineClip>> reordered = reorderedLane(group, project.timeline.clips);
        if (!reordered)
            continue;
        mainLaneMoved = mainLaneMoved
            || std::any_of(reordered->cbegin(), reordered->cend(),
                [](const TimelineClip& clip) { return clip.isPrimaryMainPicture(); });
        const TimelineClip* first = CommandSupport::findClip(project.timeline.clips, group.first().id);
        const QList<TimelineClip> current
            = ClipLaneSwap::laneClips(first ? *first : group.first(), project.timeline.clips);
        ClipLaneSwap::apply(*reordered, current, project);
    }
    CommandSupport::sortClipsByStart(project.timeline.clips);
    if (mainLaneMoved)
        TimelineZoomRemapper::rehostToScreenClips(project, oldMain);
}

void SwapClipBlockOrderCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
