#pragma once

namespace velotrine {

class TimelinePanelModel;

// Scrolling after the pointer when it leaves the visible lanes during a scrub or an item
// drag: at most once per 0.04 s of host time, shared by both. Main thread.
namespace TimelineEdgeScroll {

inline constexpr double kInterval = 0.04;

// The pane x of the edges: past L on the left, past R on the right.
double leftEdge();
double rightEdge(double paneWidth);
// The time under pane x `x`, continued past the edges by the pointer's overshoot at the
// current zoom; not clamped.
double timeWithOvershoot(const TimelinePanelModel& model, double x);
// Scrolls so that `seconds` sits at the edge the pane x `x` is past, unless the last edge
// scroll is less than the interval ago; true when it scrolled.
bool scrollPastEdge(TimelinePanelModel& model, double x, double seconds);
// The item drags' edge scrolling, lane x being the pointer's and `contentTime` where the item is.
void duringItemDrag(TimelinePanelModel& model, double laneX, double contentTime);

} // namespace TimelineEdgeScroll

} // namespace velotrine
