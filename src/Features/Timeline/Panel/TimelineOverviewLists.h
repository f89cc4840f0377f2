#pragma once

#include "Core/Models/TimelineDocument.h"
#include "Features/Timeline/Panel/TimelineTimeScale.h"

#include <QList>
#include <QUuid>

#include <cstdint>

namespace velotrine {

// One clip of the overview strip: its span and, for a main-picture clip, where its bar ends.
struct TimelineOverviewBar {
    QUuid id;
    double start = 0;
    double end = 0;
    double visualEnd = 0;
    bool operator==(const TimelineOverviewBar&) const = default;
};

// The overview strip's clip lists, by start (stable): the visible main pictures with their
// visual ends, and the audible visible music and sound effects.
struct TimelineOverviewLists {
    QList<TimelineOverviewBar> mainPicture;
    QList<TimelineOverviewBar> audio;

    static TimelineOverviewLists build(const TimelineDocument& timeline);

    // A bar ends at the start of the first other clip, in list order, that starts no earlier
    // than 0.02 s before its end, when that start lies at most 0.08 s after the end. The
    // straightforward walk over the list per clip, and the same by a binary search over the
    // sorted starts; `sorted` is by start.
    static void walkVisualEnds(QList<TimelineOverviewBar>& sorted);
    static void searchVisualEnds(QList<TimelineOverviewBar>& sorted);
};

// The strip's scale for one paint: width W (at least 1) for duration D (at least 0.2 s) from
// origin O.
struct TimelineOverviewScale {
    double width = 1;
    double duration = 0.2;
    double origin = 0;

    static TimelineOverviewScale of(double stripWidth, double panelDuration, double origin);
    double x(double seconds) const { return (seconds - origin) / duration * width; }
    double length(double seconds) const { return seconds / duration * width; }
};

// The time a press at strip x stands for: the scale's time, pulled to one frame (1/30 s)
// before a cut within 8 strip points before it or 0.35 of that after it, never before the
// cut clip's start.
double timelineOverviewPressTime(const TimelineOverviewScale& scale, double x, const QList<TimelineOverviewBar>& main);

// Where the lanes show the pressed time: labelWidth plus 0.28 of the lanes' width, at most 120,
// or 22.4 when the lanes are under 80 wide.
double timelineOverviewAnchorX(double paneWidth, double labelWidth);

// The part of the strip the lanes show: from the time at the lanes' left edge to the time at
// the pane's right edge, at least 0.05 s and 8 points, inside the strip.
struct TimelineOverviewWindow {
    double x = 0;
    double width = 0;
    bool operator==(const TimelineOverviewWindow&) const = default;
};
TimelineOverviewWindow timelineOverviewWindow(
    const TimelineOverviewScale& scale, const TimelineTimeScale& lanes, double labelWidth, double trackGutter);

// The playhead's x on the strip, held to its ends.
double timelineOverviewPlayheadX(const TimelineOverviewScale& scale, double playhead);

} // namespace velotrine
