#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"

#include "Core/Models/ColorHex.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>

namespace velotrine {

namespace TimelineMarkerNavigation {

QList<TimelineMarker> sortedByTime(QList<TimelineMarker> markers)
{
    std::stable_sort(markers.begin(), markers.end(),
        [](const TimelineMarker& a, const TimelineMarker& b) { return a.time.seconds < b.time.seconds; });
    return markers;
}

bool isRange(const TimelineMarker& marker)
{
    return marker.endTime && marker.endTime->seconds > marker.time.seconds + 0.05;
}

QColor markerColor(const TimelineMarker& marker, const VelotrinePalette& palette)
{
    return ColorHex::color(marker.colorHex).value_or(palette.brandAccent);
}

QList<TimelineMarker> rulerMarkers(const TimelinePanelModel& model)
{
    const VelotrineProject* project = model.project();
    if (!project)
        return {};
    QList<TimelineMarker> markers = project->timeline.markers;
    if (const std::optional<TimelineMarker>& draft = model.state().markerDragDraft) {
        for (TimelineMarker& marker : markers) {
            if (marker.id == draft->id)
                marker = *draft;
        }
    }
    return sortedByTime(std::move(markers));
}

std::optional<QUuid> jumpTarget(const QList<TimelineMarker>& sorted, double playhead, int direction)
{
    if (sorted.isEmpty())
        return std::nullopt;
    if (direction >= 0) {
        for (const TimelineMarker& marker : sorted) {
            if (marker.time.seconds > playhead + 0.02)
                return marker.id;
        }
        return sorted.first().id;
    }
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (it->time.seconds < playhead - 0.02)
            return it->id;
    }
    return sorted.last().id;
}

void jumpToolbarMarker(TimelinePanelModel& model, int direction)
{
    const VelotrineProject* project = model.project();
    if (!project)
        return;
    const std::optional<QUuid> target
        = jumpTarget(sortedByTime(project->timeline.markers), model.session().playhead(), direction);
    if (target)
        emit model.events().markerJumpRequested(*target);
}

QList<TimelineMarker> filtered(const QList<TimelineMarker>& sorted, const QString& query)
{
    if (query.trimmed().isEmpty())
        return sorted;
    QList<TimelineMarker> out;
    for (const TimelineMarker& marker : sorted) {
        if (marker.label.contains(query, Qt::CaseInsensitive) || marker.notes.contains(query, Qt::CaseInsensitive)
            || displayName(marker.kind).contains(query, Qt::CaseInsensitive))
            out.append(marker);
    }
    return out;
}

QString subtitle(const TimelineMarker& marker)
{
    const QString start = fixedQText(marker.time.seconds, 0) + QLatin1Char('s');
    const QString kind = displayName(marker.kind);
    if (isRange(marker))
        return start + QStringLiteral(" – ") + fixedQText(marker.endTime->seconds, 0) + QStringLiteral("s · ") + kind;
    return start + QStringLiteral(" · ") + kind;
}

} // namespace TimelineMarkerNavigation

} // namespace velotrine
