#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"

#include <QList>

namespace velotrine {

// Where the playhead comes to rest and where dropped or inserted media lands: a time in empty
// timeline goes to the nearest clip edge or bound; a time inside a clip goes to an edge only
// within 18 pixels on screen. Callers decide whether snapping applies and pass the bounds of
// the span in use and the current zoom. Pure functions; any thread.
namespace PlayheadPlacement {

struct Range {
    double start = 0;
    double end = 0; // start + duration
    bool operator==(const Range&) const = default;
};

// The ranges of the top-level clips the timeline does not hide, in input order, without
// muted or silent (volume 0.0001 or less) clips of the audio tracks. Not sorted or merged.
QList<Range> ranges(const QList<TimelineClip>& clips, const TimelineDocument& timeline);
// The ranges of the top-level clips of one track, in input order, hidden and muted included.
QList<Range> trackRanges(TrackKind track, const QList<TimelineClip>& clips);

// The resting time of a requested time, clamped to [lowerBound, upperBound]. Ties go to the
// earlier candidate (edges in range order, then the lower and the upper bound).
double resolve(
    double requestedSeconds, const QList<Range>& ranges, double lowerBound, double upperBound, double pixelsPerSecond);
// Where inserted media starts: at or after 0.05 s before the lane's last end it is appended at
// that end; otherwise the time resolves against the lane's ranges, or all ranges for an empty
// lane (callers without a target lane pass the screen track's ranges).
double resolveInsert(double requestedSeconds, const QList<Range>& trackRanges, const QList<Range>& ranges,
    double lowerBound, double upperBound, double pixelsPerSecond);

} // namespace PlayheadPlacement

} // namespace velotrine
