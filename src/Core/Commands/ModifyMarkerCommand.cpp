#include "Core/Commands/ModifyMarkerCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

namespace {

const QString kMarkerNotFound = QStringLiteral("Marker not found");

TimelineMarker* findMarker(QList<TimelineMarker>& markers, const QUuid& id)
{
    const auto found
        = std::find_if(markers.begin(), markers.end(), [&](const TimelineMarker& m) { return m.id == id; });
    return found == markers.end() ? nullptr : &*found;
}

} // namespace

ModifyMarkerCommand::ModifyMarkerCommand(TimelineMarker marker)
    : m_marker(std::move(marker))
{
}

void ModifyMarkerCommand::validate(const VelotrineProject& project) const
{
    const QList<TimelineMarker>& markers = project.timeline.markers;
    if (std::none_of(markers.cbegin(), markers.cend(), [&](const TimelineMarker& m) { return m.id == m_marker.id; }))
        CommandSupport::fail(kMarkerNotFound);
}

void ModifyMarkerCommand::execute(VelotrineProject& project)
{
    QList<TimelineMarker>& markers = project.timeline.markers;
    TimelineMarker* found = findMarker(markers, m_marker.id);
    if (!found)
        CommandSupport::fail(kMarkerNotFound);
    m_previous = *found;
    *found = m_marker;
    CommandSupport::sortByTime(markers);
}

void ModifyMarkerCommand::undo(VelotrineProject& project)
{
    if (!m_previous)
        return;
    QList<TimelineMarker>& markers = project.timeline.markers;
    if (TimelineMarker* found = findMarker(markers, m_previous->id))
        *found = *m_previous;
    else
        markers.append(*m_previous);
    CommandSupport::sortByTime(markers);
}

} // namespace velotrine
