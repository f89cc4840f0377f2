#include "Core/Commands/AddMarkerCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <cmath>

namespace velotrine {

namespace {
constexpr double kTimeSlack = 0.001;
} // namespace

AddMarkerCommand::AddMarkerCommand(TimelineMarker marker)
    : m_marker(std::move(marker))
{
}

void AddMarkerCommand::validate(const VelotrineProject&) const
{
    const double time = m_marker.time.seconds;
    if (!std::isfinite(time) || time < -kTimeSlack)
        CommandSupport::fail(QStringLiteral("Marker time is invalid"));
    if (m_marker.endTime && !(m_marker.endTime->seconds >= time - kTimeSlack))
        CommandSupport::fail(QStringLiteral("Marker range end is before start"));
}

void AddMarkerCommand::execute(VelotrineProject& project)
{
    QList<TimelineMarker>& markers = project.timeline.markers;
    m_replaced.clear();
    for (qsizetype i = 0; i < markers.size(); ++i) {
        if (markers[i].id == m_marker.id)
            m_replaced.append({ i, markers[i] });
    }
    markers.removeIf([&](const TimelineMarker& m) { return m.id == m_marker.id; });
    markers.append(m_marker);
    CommandSupport::sortByTime(markers);
}

void AddMarkerCommand::undo(VelotrineProject& project)
{
    QList<TimelineMarker>& markers = project.timeline.markers;
    markers.removeIf([&](const TimelineMarker& m) { return m.id == m_marker.id; });
    for (const auto& [at, earlier] : m_replaced)
        markers.insert(std::min(at, markers.size()), earlier);
}

} // namespace velotrine
