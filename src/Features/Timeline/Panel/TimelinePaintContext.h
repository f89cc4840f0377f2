#pragma once

#include "Features/Timeline/Panel/TimelineLaneLayout.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelineTimeScale.h"

#include <QPointF>
#include <QRectF>

#include <optional>

namespace velotrine {

class TimelineClipIndex;
class TimelinePanelModel;
struct VelotrinePalette;

// What one paint or one hit test of the lane viewport reads, built once from the scroll values
// of that moment, with the mappings between its coordinate systems:
// - pane: the viewport's (header column x 0...labelWidth, ruler y 0...22);
// - lane: x from the lane content's left edge (the gutter's start), y from the content top;
// - header: the header column's x, y scrolled with the lanes.
// Scroll values are 0 or negative.
struct TimelinePaintContext {
    TimelinePanelModel* model = nullptr;
    const TimelineLaneLayout* layout = nullptr;
    const VelotrinePalette* palette = nullptr;
    // The index of the project's clips, resolved once for the paint.
    const TimelineClipIndex* clipIndex = nullptr;
    double scrollX = 0;
    double scrollY = 0;
    QRectF viewport;
    QRectF exposed;
    double pixelsPerSecond = 10;
    double timeOrigin = 0;
    std::optional<TimelineTimeScale::Window> window;

    static constexpr double kLabelWidth = TimelinePanelMetrics::kLabelWidth;
    static constexpr double kGutter = TimelinePanelMetrics::kTrackGutter;
    static constexpr double kRulerHeight = 22;

    double laneXForTime(double seconds) const { return kGutter + (seconds - timeOrigin) * pixelsPerSecond; }
    // Not clamped to the scale.
    double timeForLaneX(double laneX) const
    {
        return timeOrigin + TimelineTimeScale::secondsForPoints(laneX - kGutter, pixelsPerSecond);
    }
    double paneXForLaneX(double laneX) const { return laneX + kLabelWidth + scrollX; }
    double laneXForPaneX(double paneX) const { return paneX - kLabelWidth - scrollX; }
    double paneXForTime(double seconds) const { return paneXForLaneX(laneXForTime(seconds)); }
    double paneYForLaneY(double laneY) const { return laneY + scrollY; }
    double laneYForPaneY(double paneY) const { return paneY - scrollY; }
    QPointF laneForPane(QPointF pane) const { return { laneXForPaneX(pane.x()), laneYForPaneY(pane.y()) }; }
    QPointF paneForLane(QPointF lane) const { return { paneXForLaneX(lane.x()), paneYForLaneY(lane.y()) }; }
    // The header column scrolls vertically with the lanes only.
    double headerYForPaneY(double paneY) const { return paneY - scrollY; }
    double paneYForHeaderY(double headerY) const { return headerY + scrollY; }
    // A row's rectangle in pane coordinates, content width wide.
    QRectF paneRowRect(const TimelineLaneLayout::Row& row) const
    {
        return { paneXForLaneX(0), paneYForLaneY(row.top), layout ? layout->contentWidth : 0, row.height };
    }
    // The lanes region: right of the header column, below the ruler row.
    QRectF lanesRegion() const
    {
        return QRectF(kLabelWidth, kRulerHeight, viewport.width() - kLabelWidth, viewport.height() - kRulerHeight);
    }
};

} // namespace velotrine
