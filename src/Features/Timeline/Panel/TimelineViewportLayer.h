#pragma once

#include "Features/Timeline/Panel/TimelineGesture.h"

class QPainter;

namespace velotrine {

struct TimelinePaintContext;

// One layer of the lane viewport. The area paints every layer in ascending z in one paint and
// hit-tests them from the highest z down. Main thread.
class TimelineViewportLayer {
public:
    virtual ~TimelineViewportLayer() = default;
    virtual int z() const = 0;
    virtual void paint(QPainter& painter, const TimelinePaintContext& context) = 0;
    // Appends the hits under the pointer, front to back.
    virtual void hitTest(const TimelinePointer& pointer, const TimelinePaintContext& context, TimelineHitList& hits)
    {
        (void)pointer;
        (void)context;
        (void)hits;
    }
    // Null: the pointer left the viewport.
    virtual void hover(const TimelinePointer* pointer, const TimelinePaintContext& context)
    {
        (void)pointer;
        (void)context;
    }
};

} // namespace velotrine
