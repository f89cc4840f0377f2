#pragma once

#include <QList>

#include <optional>

namespace velotrine {

// Pulls one dragged time onto a nearby point of interest: the sticky target of the previous
// call (within 20 points, 28 when it lies on the playhead), else the playhead (18 points),
// else the nearest magnet target (12 points, the first of equals; targets on the playhead are
// passed over). Radii are points turned into seconds by max(pps, 1); every comparison is
// strict. A pure function; callers hand the returned sticky value back themselves.
namespace TimelineEdgeSnapping {

struct Result {
    double time = 0;
    std::optional<double> sticky;
    bool operator==(const Result&) const = default;
};

struct Scene {
    double playhead = 0;
    double pixelsPerSecond = 10;
    double timeOrigin = 0;
};

Result snapEdgeTime(double t, const Scene& scene, const QList<double>& targets, std::optional<double> sticky);

// The same over targets handed out in order by `forEachTarget(visit)`, for callers that keep
// their targets in another shape.
template <typename ForEachTarget>
Result snapEdgeTimeWith(double t, const Scene& scene, ForEachTarget&& forEachTarget, std::optional<double> sticky)
{
    const double p = scene.playhead;
    const double s = scene.pixelsPerSecond > 1 ? scene.pixelsPerSecond : 1.0;
    if (sticky) {
        const double radius = ((*sticky - p < 0.0005 && p - *sticky < 0.0005) ? 28 : 20) / s;
        if (t - *sticky < radius && *sticky - t < radius)
            return { *sticky > scene.timeOrigin ? *sticky : scene.timeOrigin, sticky };
    }
    if (t - p < 18 / s && p - t < 18 / s)
        return { p, p };
    double best = 12 / s;
    std::optional<double> chosen;
    forEachTarget([&](double x) {
        if (x - p <= 0.0005 && p - x <= 0.0005)
            return;
        const double distance = x > t ? x - t : t - x;
        if (distance < best) {
            best = distance;
            chosen = x;
        }
    });
    if (chosen)
        return { *chosen, chosen };
    return { t, std::nullopt };
}

} // namespace TimelineEdgeSnapping

} // namespace velotrine
