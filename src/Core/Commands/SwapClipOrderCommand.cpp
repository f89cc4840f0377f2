#include "Core/Commands/SwapClipOrderCommand.h"

#include "Core/Commands/ClipLaneSwap.h"
#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <algorithm>

namespace velotrine {

namespace {

qsizetype positionIn(const QList<TimelineClip>& lane, const QUuid& id)
{
    const auto found
        = std::find_if(lane.cbegin(), lane.cend(), [&](const TimelineClip& clip) { return clip.id == id; });
    return found == lane.cend() ? -1 : found - lane.cbegin();
}

} // namespace

SwapClipOrderCommand::SwapClipOrderCommand(const QUuid& clipID, int direction)
    : m_clipID(clipID)
    , m_direction(direction)
{
}

void SwapClipOrderCommand::validate(const VelotrineProject& project) const
{
    const QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineClip* clip = CommandSupport::findClip(clips, m_clipID);
    if (!clip)
        CommandSupport::fail(QStringLiteral("Clip not found"));
    if (clip->parentID)
        CommandSupport::fail(QStringLiteral("Can\u2019t reorder inside a compound from here"));
    const bool hasNeighbour = std::any_of(clips.cbegin(), clips.cend(), [&](const TimelineClip& other) {
        return &other != clip && !other.parentID && other.track == clip->track && other.layerIndex == clip->layerIndex;
    });
    if (!hasNeighbour)
        CommandSupport::fail(QStringLiteral("No neighbor to swap on this lane"));
    const QList<TimelineClip> lane = ClipLaneSwap::laneClips(*clip, clips);
    const qsizetype i = positionIn(lane, m_clipID);
    if (i < 0)
        CommandSupport::fail(QStringLiteral("Clip not on lane"));
    const qsizetype j = i + m_direction;
    if (j < 0 || j >= lane.size())
        CommandSupport::fail(QStringLiteral("No neighbor in that direction"));
}

void SwapClipOrderCommand::execute(VelotrineProject& project)
{
    const TimelineClip* found = CommandSupport::findClip(project.timeline.clips, m_clipID);
    if (!found)
        CommandSupport::fail(QStringLiteral("Clip not found"));
    const TimelineClip clip = *found;
    m_previous.capture(project);
    const QList<TimelineClip> oldMain = CommandSupport::primaryMainPictures(project.timeline.clips);

    const QList<TimelineClip> lane = ClipLaneSwap::laneClips(clip, project.timeline.clips);
    const qsizetype i = positionIn(lane, m_clipID);
    const qsizetype j = i + m_direction;
    if (i < 0 || j < 0 || j >= lane.size())
        return;
    QList<TimelineClip> ordered = lane;
    ordered.swapItemsAt(i, j);
    ClipLaneSwap::apply(ordered, lane, project);
    CommandSupport::sortClipsByStart(project.timeline.clips);
    const bool mainLane = std::any_of(
        lane.cbegin(), lane.cend(), [](const TimelineClip& member) { return member.isPrimaryMainPicture(); });
    if (mainLane)
        TimelineZoomRemapper::rehostToScreenClips(project, oldMain);
}

void SwapClipOrderCommand::undo(VelotrineProject& project) { m_previous.restore(project); }

} // namespace velotrine
