#include "Features/Timeline/Panel/TimelineEdgeScroll.h"

#include "Core/Utilities/HostClock.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>

namespace velotrine::TimelineEdgeScroll {

namespace {

namespace EdgeMetrics = TimelinePanelMetrics;

} // namespace

double leftEdge() { return EdgeMetrics::kLabelWidth + 10; }

double rightEdge(double paneWidth) { return std::max(EdgeMetrics::kLabelWidth + 18, paneWidth - 14); }

double timeWithOvershoot(const TimelinePanelModel& model, double x)
{
    const TimelineTimeScale scale = model.timeScale();
    const double pps = scale.pixelsPerSecond;
    const double left = leftEdge();
    const double right = rightEdge(scale.paneWidth);
    auto timeAt = [&](double at) { return scale.timeAtPaneX(at, pps, scale.scrollX); };
    if (x < left)
        return timeAt(left) - TimelineTimeScale::secondsForPoints(left - x, pps);
    if (x > right)
        return timeAt(right) + TimelineTimeScale::secondsForPoints(x - right, pps);
    return timeAt(x);
}

bool scrollPastEdge(TimelinePanelModel& model, double x, double seconds)
{
    const double left = leftEdge();
    const double right = rightEdge(model.state().timelinePaneWidth);
    if (x >= left && x <= right)
        return false;
    const double now = HostClock::now();
    double& last = model.state().lastScrubEdgeScrollHostTime;
    if (now - last < kInterval)
        return false;
    last = now;
    model.scrollTimeline(seconds, x < left ? left : right);
    return true;
}

void duringItemDrag(TimelinePanelModel& model, double laneX, double contentTime)
{
    const double paneWidth = model.state().timelinePaneWidth;
    if (!(paneWidth > EdgeMetrics::kLabelWidth + 48))
        return;
    const TimelineTimeScale scale = model.timeScale();
    const double p = laneX + EdgeMetrics::kLabelWidth + scale.scrollX;
    const double c = std::clamp(contentTime, scale.timeOrigin, scale.end());
    double target = timeWithOvershoot(model, p);
    if (p < leftEdge())
        target = std::min(target, c);
    else if (p > rightEdge(paneWidth))
        target = std::max(target, c);
    else
        return;
    scrollPastEdge(model, p, std::clamp(target, scale.timeOrigin, scale.end()));
}

} // namespace velotrine::TimelineEdgeScroll
