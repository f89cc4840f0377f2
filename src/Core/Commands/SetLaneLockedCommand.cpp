#include "Core/Commands/SetLaneLockedCommand.h"

#include "Core/Models/VelotrineProject.h"

namespace velotrine {

SetLaneLockedCommand::SetLaneLockedCommand(TimelineLane lane, bool locked)
    : m_lane(lane)
    , m_locked(locked)
{
}

QString SetLaneLockedCommand::name() const
{
    return m_locked ? QStringLiteral("LockLayer") : QStringLiteral("UnlockLayer");
}

void SetLaneLockedCommand::execute(VelotrineProject& project)
{
    m_previous = project.timeline.lockedLanes;
    project.timeline.setLaneLocked(m_lane, m_locked);
}

void SetLaneLockedCommand::undo(VelotrineProject& project) { project.timeline.lockedLanes = m_previous; }

} // namespace velotrine
