#include "Core/Commands/ReorderVisualTrackCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

ReorderVisualTrackCommand::ReorderVisualTrackCommand(TrackKind track, qsizetype toPresentIndex)
    : m_track(track)
    , m_toPresentIndex(toPresentIndex)
{
}

void ReorderVisualTrackCommand::validate(const VelotrineProject& project) const
{
    if (!participatesInVisualStack(m_track))
        CommandSupport::fail(QStringLiteral("This track can\u2019t be reordered"));
    if (!project.timeline.presentVisualStackTracks().contains(m_track))
        CommandSupport::fail(QStringLiteral("Track not on the timeline"));
}

void ReorderVisualTrackCommand::execute(VelotrineProject& project)
{
    TimelineDocument& timeline = project.timeline;
    const QList<TrackKind> resolved = timeline.resolvedVisualStackOrder();
    m_previousOrder = timeline.visualStackOrder.isEmpty() ? resolved : timeline.visualStackOrder;
    QList<TrackKind> present = timeline.presentVisualStackTracks();
    const qsizetype current = present.indexOf(m_track);
    if (current < 0)
        return;
    const qsizetype target = std::clamp<qsizetype>(m_toPresentIndex, 0, present.size() - 1);
    if (target == current)
        return;
    present.removeAt(current);
    present.insert(target, m_track);

    QList<TrackKind> order;
    qsizetype next = 0;
    for (TrackKind track : resolved) {
        if (track == m_track)
            continue;
        if (present.contains(track))
            order.append(present[next++]);
        else
            order.append(track);
    }
    while (next < present.size())
        order.append(present[next++]);
    timeline.visualStackOrder = order;
}

void ReorderVisualTrackCommand::undo(VelotrineProject& project) { project.timeline.visualStackOrder = m_previousOrder; }

} // namespace velotrine
