#include "Features/Timeline/Panel/TimelineRulerTicks.h"

#include "Core/Utilities/NumberText.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineRulerTicks {

Intervals rulerIntervals(double p)
{
    if (p >= 180)
        return { 0.1, 0.5 };
    if (p >= 110)
        return { 0.25, 1 };
    if (p >= 70)
        return { 0.5, 1 };
    if (p >= 40)
        return { 1, 2 };
    if (p >= 24)
        return { 1, 5 };
    if (p >= 10)
        return { 5, 10 };
    if (p >= 4)
        return { 10, 30 };
    if (p >= 1.5)
        return { 30, 60 };
    if (p >= 0.75)
        return { 60, 120 };
    return { 120, 300 };
}

namespace {

// Whether m lies on a multiple of `every`, within 2 % of it.
bool onMultiple(double m, double every) { return std::abs(m - std::round(m / every) * every) < 0.02 * every; }

} // namespace

QList<Tick> rulerTicks(double pixelsPerSecond, double duration, double endTime, double from, double to)
{
    const Intervals intervals = rulerIntervals(pixelsPerSecond);
    const auto n = static_cast<long long>(duration / std::max(0.001, intervals.tick));
    const long long k = 1 + (n + 1) / kMaxTicks;
    const double step = double(k) * intervals.tick;
    QList<Tick> ticks;
    for (int i = 0; i < kMaxTicks; ++i) {
        const double m = i * step;
        if (m > endTime + step)
            break;
        if (m < from || m > to)
            continue;
        Tick tick;
        tick.time = m;
        if (onMultiple(m, intervals.label)) {
            tick.kind = Kind::label;
            tick.label = fixedQText(m, intervals.label < 1 ? 1 : 0) + QLatin1Char('s');
        } else {
            tick.kind = onMultiple(m, 5 * intervals.tick) ? Kind::mid : Kind::minor;
        }
        ticks.append(std::move(tick));
    }
    return ticks;
}

} // namespace velotrine::TimelineRulerTicks
