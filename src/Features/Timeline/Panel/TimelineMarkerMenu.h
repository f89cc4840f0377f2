#pragma once

#include "Core/Models/TimelineMarker.h"

#include <QPoint>

#include <memory>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The context menu of a bookmark, on the ruler and in the browser: jump, rename, kind, colour,
// the range conversions and delete. Every item sends a copy of the bookmark the menu was built
// for, with the play area of that moment. Main thread.
namespace TimelineMarkerMenu {

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TimelineMarker& marker);
void show(TimelinePanelModel& model, const TimelineMarker& marker, QPoint global);

} // namespace TimelineMarkerMenu

} // namespace velotrine
