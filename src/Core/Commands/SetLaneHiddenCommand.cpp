#include "Core/Commands/SetLaneHiddenCommand.h"

#include "Core/Models/VelotrineProject.h"

namespace velotrine {

SetLaneHiddenCommand::SetLaneHiddenCommand(TimelineLane lane, bool hidden)
    : m_lane(lane)
    , m_hidden(hidden)
{
}

QString SetLaneHiddenCommand::name() const
{
    return m_hidden ? QStringLiteral("HideLane") : QStringLiteral("ShowLane");
}

void SetLaneHiddenCommand::execute(VelotrineProject& project)
{
    m_previousHiddenTracks = project.timeline.hiddenTracks;
    m_previousHiddenLanes = project.timeline.hiddenLanes;
    project.timeline.setLaneHidden(m_lane, m_hidden);
}

void SetLaneHiddenCommand::undo(VelotrineProject& project)
{
    project.timeline.hiddenTracks = m_previousHiddenTracks;
    project.timeline.hiddenLanes = m_previousHiddenLanes;
}

} // namespace velotrine
