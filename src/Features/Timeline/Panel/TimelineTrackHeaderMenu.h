#pragma once

#include "Core/Models/TrackKind.h"

#include <QPoint>

#include <memory>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// A header's context menu, built afresh for each request: lock, the four stacking moves,
// select all, and "Delete Layer", which runs after the menu has closed. Main thread.
namespace TimelineTrackHeaderMenu {

std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TimelineLane& lane);
// Builds the menu and runs it at a screen position.
void show(TimelinePanelModel& model, const TimelineLane& lane, QPoint global);

} // namespace TimelineTrackHeaderMenu

} // namespace velotrine
