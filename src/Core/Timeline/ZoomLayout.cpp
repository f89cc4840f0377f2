#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double clampedFraction(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

double ZoomLayout::magnification(double strength)
{
    return 1 + 1.35 * (std::isnan(strength) ? 0.05 : std::max(strength, 0.05));
}

ZoomLayout::TransitionDurations ZoomLayout::effectiveTransitionDurations(const ZoomBlock& zoom)
{
    double entry = std::max(zoom.entryDuration, 0.05);
    double exit = std::max(zoom.exitDuration, 0.05);
    const double length = zoom.range.end.seconds - zoom.range.start.seconds;
    const double room = length < 0.001 ? 0.001 : std::max(length - std::min(0.08 * length, 0.12), 0.001);
    if (entry + exit > room) {
        const double factor = room / (entry + exit);
        entry *= factor;
        exit *= factor;
    }
    return { entry, exit };
}

namespace {

// 0 outside [start, end] and for an empty range; `entering` of the elapsed fraction of the
// entry, 1 in the hold, `leaving` of the remaining fraction of the exit.
template <typename Entering, typename Leaving>
double ramp(double seconds, const ZoomBlock& zoom, Entering entering, Leaving leaving)
{
    const double start = zoom.range.start.seconds;
    const double end = zoom.range.end.seconds;
    if (!(end > start) || !(seconds >= start && seconds <= end))
        return 0;
    const ZoomLayout::TransitionDurations durations = ZoomLayout::effectiveTransitionDurations(zoom);
    if (seconds < start + durations.entry)
        return entering((seconds - start) / durations.entry);
    if (seconds > end - durations.exit)
        return leaving((end - seconds) / durations.exit);
    return 1;
}

} // namespace

double ZoomLayout::linearProgress(double seconds, const ZoomBlock& zoom)
{
    return ramp(seconds, zoom, clampedFraction, clampedFraction);
}

double ZoomLayout::progress(double seconds, const ZoomBlock& zoom)
{
    return ramp(
        seconds, zoom, [&](double fraction) { return zoomInCurve(fraction, zoom); },
        [&](double remaining) { return zoomOutCurve(remaining, zoom); });
}

} // namespace velotrine
