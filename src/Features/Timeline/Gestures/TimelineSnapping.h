#pragma once

#include "Features/Timeline/Panel/TimelineEdgeSnapping.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

class TimelinePanelModel;

// Pulls a dragged block (a start with a duration) onto a nearby point of interest: the sticky
// start of the previous call (within 20 points, 28 when the held block starts or ends on the
// playhead), else the playhead with its start or end (18 points, the start on a tie), else the
// nearest magnet target with its start or end (12 points; targets on the playhead are passed
// over; the first of equals and the start on a tie win). Radii are points turned into seconds
// by max(pps, 1). A snapped start never lies before the time origin; an unsnapped one is
// returned as proposed. The target list is the panel's magnetSnapTargets, the same the edge
// snap reads. Callers snap only while snapping is on and hand the sticky start back
// themselves. Main thread.
namespace TimelineSnapping {

struct Result {
    double time = 0;
    std::optional<double> stickyStart;
    bool operator==(const Result&) const = default;
};

Result snapTimelineTime(double start, double duration, const TimelineEdgeSnapping::Scene& scene,
    const QList<double>& targets, std::optional<double> stickyStart);

// Over the model's playhead, zoom, time origin and target list, the clips of `excluding` left
// out.
Result snapTimelineTime(TimelinePanelModel& model, double start, double duration, const QSet<QUuid>& excluding,
    std::optional<double> stickyStart);

} // namespace TimelineSnapping

} // namespace velotrine
