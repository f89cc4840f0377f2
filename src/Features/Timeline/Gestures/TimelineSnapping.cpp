#include "Features/Timeline/Gestures/TimelineSnapping.h"

#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace TimelineSnapping {

namespace {

constexpr double kAtPlayheadSeconds = 0.0005;

} // namespace

Result snapTimelineTime(
    double t, double d, const TimelineEdgeSnapping::Scene& scene, const QList<double>& targets, std::optional<double> s)
{
    const double p = scene.playhead;
    const double pps = std::max(scene.pixelsPerSecond, 1.0);
    const double origin = scene.timeOrigin;
    if (s) {
        const bool held = std::abs(*s - p) < kAtPlayheadSeconds || std::abs(*s + d - p) < kAtPlayheadSeconds;
        const double hold = (held ? 28 : 20) / pps;
        if (std::abs(t - *s) < hold)
            return { std::max(*s, origin), s };
    }
    const double toStart = std::abs(t - p);
    const double toEnd = std::abs(t + d - p);
    if (toStart < 18 / pps || toEnd < 18 / pps) {
        const double start = toEnd >= toStart ? p : p - d;
        return { std::max(start, origin), start };
    }
    if (targets.isEmpty())
        return { t, std::nullopt };
    double best = 12 / pps;
    double candidate = t;
    bool snapped = false;
    for (double f : targets) {
        if (std::abs(f - p) <= kAtPlayheadSeconds)
            continue;
        const double before = best;
        const double startDistance = std::abs(t - f);
        if (startDistance < best) {
            candidate = f;
            best = startDistance;
            snapped = true;
        }
        const double endDistance = std::abs(t + d - f);
        if (endDistance < before && endDistance < startDistance) {
            candidate = f - d;
            best = endDistance;
            snapped = true;
        }
    }
    if (!snapped)
        return { t, std::nullopt };
    const double time = std::max(candidate, origin);
    return { time, time };
}

Result snapTimelineTime(TimelinePanelModel& model, double start, double duration, const QSet<QUuid>& excluding,
    std::optional<double> stickyStart)
{
    const TimelineEdgeSnapping::Scene scene { model.session().playhead(), model.session().state().timelineZoom,
        model.inputs().timeOrigin };
    return snapTimelineTime(start, duration, scene, model.magnetSnapTargets(excluding), stickyStart);
}

} // namespace TimelineSnapping

} // namespace velotrine
