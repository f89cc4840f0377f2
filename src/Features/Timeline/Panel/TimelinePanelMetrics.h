#pragma once

namespace velotrine {

// The fixed sizes of the timeline panel. Lengths are logical pixels, times seconds.
namespace TimelinePanelMetrics {

// A drag that ends closer than this to its start counts as a click.
inline constexpr double kClickSlop = 5;
// How far a press travels before a drag takes effect.
inline constexpr double kDragEngage = 6;
// The track-header column at the left of the lane pane.
inline constexpr double kLabelWidth = 148;
// Room between the header column and the time origin.
inline constexpr double kTrackGutter = 12;
inline constexpr double kRowHeight = 44;
// Text and shape lanes.
inline constexpr double kGraphicRowHeight = 22;
inline constexpr double kLaneRowGap = 4;
// The trim handle at each end of a clip block; an edge's hit width never exceeds it.
inline constexpr double kHandleWidth = 10;
inline constexpr double kMinClipDuration = 0.05;
inline constexpr double kMinZoomDuration = 0.08;

inline constexpr double kMinPixelsPerSecond = 0.5;
inline constexpr double kMaxPixelsPerSecond = 200;

} // namespace TimelinePanelMetrics

} // namespace velotrine
