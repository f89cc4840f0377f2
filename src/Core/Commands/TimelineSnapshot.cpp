#include "Core/Commands/TimelineSnapshot.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

namespace {
const QList<TimelineClip> kNoClips;
const QList<ZoomBlock> kNoZooms;
} // namespace

void TimelineSnapshot::capture(const VelotrineProject& project)
{
    m_changes.reset();
    m_state = State { project.timeline.clips, project.timeline.zooms };
}

void TimelineSnapshot::settle(const VelotrineProject& project)
{
    if (!m_state)
        return;
    TimelineDocument before;
    before.clips = std::move(m_state->clips);
    before.zooms = std::move(m_state->zooms);
    m_state.reset();
    m_changes = PostProcessingDiff::between(before, project.timeline);
}

void TimelineSnapshot::restore(VelotrineProject& project, const QString& missingMessage) const
{
    if (m_changes) {
        m_changes->revert(project.timeline);
        return;
    }
    if (!m_state)
        CommandSupport::fail(missingMessage);
    project.timeline.clips = m_state->clips;
    project.timeline.zooms = m_state->zooms;
}

const QList<TimelineClip>& TimelineSnapshot::clips() const { return m_state ? m_state->clips : kNoClips; }

const QList<ZoomBlock>& TimelineSnapshot::zooms() const { return m_state ? m_state->zooms : kNoZooms; }

} // namespace velotrine
