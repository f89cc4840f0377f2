#include "Features/Timeline/Panel/TimelinePlayAreaEdits.h"

#include <algorithm>

namespace velotrine::TimelinePlayAreaEdits {

namespace {

// Both bounds inside the scale, the start first.
Bounds insideScale(double a, double b, double scaleStart, double scaleEnd)
{
    a = std::clamp(a, scaleStart, scaleEnd);
    b = std::clamp(b, scaleStart, scaleEnd);
    return { std::min(a, b), std::max(a, b) };
}

} // namespace

Bounds moved(Bounds origin, double dt, double scaleStart, double scaleEnd)
{
    const double d = std::min(origin.second - origin.first, scaleEnd - scaleStart);
    const double a = std::max(scaleStart, std::min(origin.first + dt, scaleEnd - d));
    return insideScale(a, a + d, scaleStart, scaleEnd);
}

Bounds leadingTrimmed(Bounds origin, double dt, double scaleStart, double scaleEnd)
{
    const double a = std::min(std::max(scaleStart, origin.first + dt), origin.second - kMinimumTrim);
    // An area shorter than the minimum keeps the minimum by leaving the end where the scale allows.
    double b = origin.second;
    double start = a;
    if (start < scaleStart) {
        start = scaleStart;
        b = std::min(scaleEnd, std::max(b, start + kMinimumTrim));
    }
    return insideScale(start, b, scaleStart, scaleEnd);
}

Bounds trailingTrimmed(Bounds origin, double dt, double scaleStart, double scaleEnd)
{
    const double b = std::max(origin.first + kMinimumTrim, std::min(origin.second + dt, scaleEnd));
    double a = origin.first;
    double end = b;
    if (end > scaleEnd) {
        end = scaleEnd;
        a = std::max(scaleStart, std::min(a, end - kMinimumTrim));
    }
    return insideScale(a, end, scaleStart, scaleEnd);
}

Bounds defaultArea(double t, double scaleStart, double duration)
{
    const double d = 0.08 * duration < 0.5 ? 0.5 : std::min(0.08 * duration, 3.0);
    const double a = std::max(scaleStart, std::min(scaleStart + duration - d, t - d / 2));
    return { a, std::min(a + d, scaleStart + duration) };
}

} // namespace velotrine::TimelinePlayAreaEdits
