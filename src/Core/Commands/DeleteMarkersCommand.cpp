#include "Core/Commands/DeleteMarkersCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

#include <algorithm>

namespace velotrine {

DeleteMarkersCommand::DeleteMarkersCommand(QList<QUuid> markerIDs)
    : m_markerIDs(std::move(markerIDs))
{
}

void DeleteMarkersCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> ids(m_markerIDs.cbegin(), m_markerIDs.cend());
    const QList<TimelineMarker>& markers = project.timeline.markers;
    if (std::none_of(markers.cbegin(), markers.cend(), [&](const TimelineMarker& m) { return ids.contains(m.id); }))
        CommandSupport::fail(QStringLiteral("No markers to delete"));
}

void DeleteMarkersCommand::execute(VelotrineProject& project)
{
    const QSet<QUuid> ids(m_markerIDs.cbegin(), m_markerIDs.cend());
    QList<TimelineMarker>& markers = project.timeline.markers;
    m_removed.clear();
    for (const TimelineMarker& marker : std::as_const(markers)) {
        if (ids.contains(marker.id))
            m_removed.append(marker);
    }
    markers.removeIf([&](const TimelineMarker& m) { return ids.contains(m.id); });
}

void DeleteMarkersCommand::undo(VelotrineProject& project)
{
    QList<TimelineMarker>& markers = project.timeline.markers;
    markers.append(m_removed);
    CommandSupport::sortByTime(markers);
}

} // namespace velotrine
