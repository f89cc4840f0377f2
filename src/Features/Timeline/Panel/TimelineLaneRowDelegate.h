#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Timeline/Panel/TimelineGesture.h"
#include "Features/Timeline/Panel/TimelineTimeScale.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace velotrine {

class TimelineClipIndex;
struct TimelinePaintContext;

// One lane row as its delegate sees it. The painter is translated so that (0, 0) is lane x 0
// at the row's top, and clipped to the row's visible part.
struct TimelineRowContext {
    TimelineLane lane;
    int index = 0;
    // In lane coordinates: content width × the lane's height.
    QRectF rect;
    bool isDropTarget = false;
    bool isHidden = false;
    bool isLocked = false;
    std::optional<TimelineTimeScale::Window> window;
    double timeOrigin = 0;
    double pixelsPerSecond = 10;
    const TimelinePaintContext* paint = nullptr;
    const TimelineClipIndex* clipIndex = nullptr;

    // Row x of a timeline time.
    double laneX(double seconds) const { return kRowGutter + (seconds - timeOrigin) * pixelsPerSecond; }

    static constexpr double kRowGutter = 12;
};

// Draws and hit-tests the rows of the lanes it handles. The last delegate registered that
// handles a lane wins. Main thread.
class TimelineLaneRowDelegate {
public:
    virtual ~TimelineLaneRowDelegate() = default;
    virtual bool handles(const TimelineLane& lane) const = 0;
    // Once per paint of the lanes, before the first row.
    virtual void beginPaint(const TimelinePaintContext& context) { (void)context; }
    virtual void paintRow(QPainter& painter, const TimelineRowContext& row) = 0;
    // Drawn after the row at full opacity, also on a hidden lane.
    virtual void paintRowOverlay(QPainter& painter, const TimelineRowContext& row)
    {
        (void)painter;
        (void)row;
    }
    // `rowPoint` in row coordinates; hits front to back with pane rectangles.
    virtual void hitTestRow(
        QPointF rowPoint, const TimelinePointer& pointer, const TimelineRowContext& row, TimelineHitList& hits)
    {
        (void)rowPoint;
        (void)pointer;
        (void)row;
        (void)hits;
    }
    // None: the pointer left the row.
    virtual void hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row)
    {
        (void)rowPoint;
        (void)row;
    }
};

} // namespace velotrine
