#pragma once

#include <QList>
#include <QString>

#include <limits>

namespace velotrine {

// The ruler's ticks: which step and label interval a zoom level gets, and the ticks up to an
// end time, at most 240, the step widened by whole multiples on long timelines. Times count
// seconds from the time origin. Pure.
namespace TimelineRulerTicks {

struct Intervals {
    double tick = 1;
    double label = 5;
    bool operator==(const Intervals&) const = default;
};
Intervals rulerIntervals(double pixelsPerSecond);

enum class Kind { label, mid, minor };

struct Tick {
    double time = 0; // from the time origin
    Kind kind = Kind::minor;
    QString label; // "12s", "0.5s"; empty unless a label tick
};

inline constexpr int kMaxTicks = 240;

// The ticks of a scale `duration` long shown up to `endTime`; only those within [from, to]
// are returned (labels are made for those only), though the limit counts from 0.
QList<Tick> rulerTicks(double pixelsPerSecond, double duration, double endTime,
    double from = -std::numeric_limits<double>::infinity(), double to = std::numeric_limits<double>::infinity());

} // namespace TimelineRulerTicks

} // namespace velotrine
