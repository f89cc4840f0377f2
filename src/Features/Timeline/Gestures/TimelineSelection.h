#pragma once

namespace velotrine {

class TimelinePanelModel;
struct TimelineClip;
struct ZoomBlock;

// The click selection of clip and zoom blocks. Modifiers are read from the model's source when
// a function runs: Ctrl toggles (tested first), Shift extends along the lane from the anchor,
// and a plain clip click takes the clip's link group. Only the session's selection and the panel's
// view state change; bookmarks and the selected transition are left alone. Main thread.
namespace TimelineSelection {

void selectClip(TimelinePanelModel& model, const TimelineClip& clip);
void selectZoom(TimelinePanelModel& model, const ZoomBlock& zoom);
// Before a menu action, a move or a trim acts on the clip: tells the editor the timeline is the
// edit surface, then selects the clip alone unless it is already selected.
void ensureClipSelected(TimelinePanelModel& model, const TimelineClip& clip);
// Before a zoom drag: the block alone unless it is already selected.
void ensureZoomSelected(TimelinePanelModel& model, const ZoomBlock& zoom);

} // namespace TimelineSelection

} // namespace velotrine
