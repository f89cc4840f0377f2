#pragma once

#include "Core/Models/TrackKind.h"

namespace velotrine {

class TimelinePanelModel;

// What a header does to the panel besides its buttons: selecting everything on its lane and
// turning a reorder request into at most one callback. Main thread.
namespace TimelineLaneSelection {

// Replaces the selection by everything on the lane (zoom blocks on the zoom lane, recorded key
// presses on the key lane, the lane's clips elsewhere), focusing the earliest; calls the
// edit-surface focus first. Without a project the selection is emptied.
void selectLane(TimelinePanelModel& model, const TimelineLane& lane);

// Moves the lane to position `finalIndex` of the reorderable lanes: within a stacked track as a
// slot among its lanes, otherwise the lane's whole track within the present visual stack.
// Nothing for a lane not in the list, an index outside it or equal to the lane's own.
void commitVisualLaneReorder(TimelinePanelModel& model, const TimelineLane& lane, int finalIndex);

} // namespace TimelineLaneSelection

} // namespace velotrine
