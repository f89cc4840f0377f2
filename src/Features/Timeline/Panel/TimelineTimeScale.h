#pragma once

#include <QPointF>

#include <optional>

namespace velotrine {

// Where time lies on the timeline's horizontal axis. Three x systems are in use: lane x (0 at
// the left of the lane content, the time origin `trackGutter` further right), document x (lane
// x plus the header column, what the scroll area scrolls) and pane x (document x plus the
// scroll offset, 0 at the pane's left edge). A value; every member is pure.
struct TimelineTimeScale {
    double timeOrigin = 0;
    double duration = 1; // the scale runs timeOrigin ... timeOrigin + duration
    double pixelsPerSecond = 10;
    double paneWidth = 0; // the whole lane pane, header column included
    double scrollX = 0; // the pane's last reported offset: 0 at the left end, negative scrolled right

    struct Window {
        double start = 0;
        double end = 0;
        bool operator==(const Window&) const = default;
    };
    struct Anchor {
        double viewX = 0;
        double time = 0;
    };

    double end() const { return timeOrigin + duration; }

    // Not clamped.
    double paneX(double seconds) const;
    // The time under a lane x, clamped to the scale.
    double globalSeconds(double laneX) const;
    // The document x of a time at a zoom level.
    double contentX(double seconds, double pps) const;
    // The scrolling document at a zoom level: 40 of trailing room, never narrower than the pane.
    double documentWidth(double pps) const;

    // The times worth drawing: the visible lanes widened by a pane width (at least 240) on each
    // side, not clamped. None for a pane too narrow or a zoom too small to draw anything.
    // `liveScroll` is the scroll view's own offset when it is known.
    std::optional<Window> visibleWindow(std::optional<double> liveScroll = std::nullopt) const;

    // Whether a pointer counts as over the pane for anchoring (8 of slack past the right edge).
    bool anchorsOnPointer(std::optional<QPointF> pointer) const;
    // The clamped time under pane x `viewX` at `pps` with scroll offset `scroll`.
    double timeAtPaneX(double viewX, double pps, double scroll) const;
    // Seconds covered by a pointer position, translation or width of `points` at `pps`. Divides
    // by the real zoom (never below the smallest level), so positions stay true under 1 pt/s.
    static double secondsForPoints(double points, double pps);
    // The pointer when over the pane, else the playhead when it is on screen, else the pane's
    // middle.
    Anchor resolveZoomAnchor(
        std::optional<QPointF> pointer, double pps, double playhead, std::optional<double> liveScroll) const;

    // factor x the level, limited to the zoom range; none when that moves it by 0.02 or less.
    std::optional<double> scaledPixelsPerSecond(double factor) const;
    // The level at which the whole scale fits the pane.
    double fitPixelsPerSecond() const;
    // The pane x to bring the playhead to, or none when it may stay where it is.
    std::optional<double> playheadFollowViewX(double playhead, bool forceLeft) const;

    static double clampedPixelsPerSecond(double pps);
};

} // namespace velotrine
