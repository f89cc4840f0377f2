#pragma once

#include "Core/Models/TimelineMarker.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class TimelinePanelModel;
struct VelotrinePalette;

// The bookmark lists the ruler, the browser and the jumps read, each sorted by time with equal
// times in stored order, and the few rules they share.
namespace TimelineMarkerNavigation {

QList<TimelineMarker> sortedByTime(QList<TimelineMarker> markers);
// A range when its end lies more than 0.05 s after its time.
bool isRange(const TimelineMarker& marker);
// The bookmark's colour as the views read it; `brandAccent` when the string reads as none.
QColor markerColor(const TimelineMarker& marker, const VelotrinePalette& palette);

// The project's bookmarks as the ruler shows them: the dragged copy in place of its stored
// bookmark, then sorted.
QList<TimelineMarker> rulerMarkers(const TimelinePanelModel& model);

// The bookmark a jump from `playhead` reaches: the first more than 0.02 s after it (direction
// 0 or more), or the last more than 0.02 s before it (negative), wrapping round at the ends.
std::optional<QUuid> jumpTarget(const QList<TimelineMarker>& sorted, double playhead, int direction);
// Reports the jump's bookmark through onJumpToMarker; nothing without bookmarks.
void jumpToolbarMarker(TimelinePanelModel& model, int direction);

// The bookmarks whose label, notes or kind title contain `query` as typed, in any case; all of
// them when the query is blank.
QList<TimelineMarker> filtered(const QList<TimelineMarker>& sorted, const QString& query);
// "12s – 21s · Chapter", "75s · Note".
QString subtitle(const TimelineMarker& marker);

} // namespace TimelineMarkerNavigation

} // namespace velotrine
