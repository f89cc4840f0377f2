#include "Features/Timeline/Panel/TimelineTimeScale.h"

#include "Features/Timeline/Panel/TimelinePanelMetrics.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kScaleLabel = TimelinePanelMetrics::kLabelWidth;
constexpr double kScaleGutter = TimelinePanelMetrics::kTrackGutter;
constexpr double kTrailingRoom = 40;
constexpr double kPointerSlack = 8;
constexpr double kMinimumOverscan = 240;

} // namespace

double TimelineTimeScale::paneX(double seconds) const
{
    return (seconds - timeOrigin) * pixelsPerSecond + kScaleGutter + kScaleLabel + scrollX;
}

double TimelineTimeScale::globalSeconds(double laneX) const
{
    return std::min(std::max((laneX - kScaleGutter) / pixelsPerSecond, 0.0), duration) + timeOrigin;
}

double TimelineTimeScale::contentX(double seconds, double pps) const
{
    return (seconds - timeOrigin) * pps + kScaleGutter + kScaleLabel;
}

double TimelineTimeScale::documentWidth(double pps) const
{
    return std::max(duration * pps + kScaleGutter + kTrailingRoom, paneWidth - kScaleLabel) + kScaleLabel;
}

std::optional<TimelineTimeScale::Window> TimelineTimeScale::visibleWindow(std::optional<double> liveScroll) const
{
    if (!(kScaleLabel + 24 < paneWidth && pixelsPerSecond > 0.25))
        return std::nullopt;
    const double scroll = liveScroll.value_or(scrollX);
    const double overscan = std::max(paneWidth, kMinimumOverscan) / pixelsPerSecond;
    return Window { timeOrigin + (-kScaleGutter - scroll) / pixelsPerSecond - overscan,
        timeOrigin + (paneWidth - kScaleLabel - kScaleGutter - scroll) / pixelsPerSecond + overscan };
}

bool TimelineTimeScale::anchorsOnPointer(std::optional<QPointF> pointer) const
{
    return pointer && pointer->x() >= 0 && pointer->x() <= paneWidth + kPointerSlack;
}

double TimelineTimeScale::timeAtPaneX(double viewX, double pps, double scroll) const
{
    const double time = timeOrigin + secondsForPoints(viewX - scroll - (kScaleLabel + kScaleGutter), pps);
    return std::min(std::max(time, timeOrigin), end());
}

double TimelineTimeScale::secondsForPoints(double points, double pps)
{
    return points / std::max(pps, TimelinePanelMetrics::kMinPixelsPerSecond);
}

TimelineTimeScale::Anchor TimelineTimeScale::resolveZoomAnchor(
    std::optional<QPointF> pointer, double pps, double playhead, std::optional<double> liveScroll) const
{
    if (anchorsOnPointer(pointer)) {
        const double viewX = std::min(pointer->x(), paneWidth);
        return { viewX, timeAtPaneX(viewX, pps, liveScroll.value_or(scrollX)) };
    }
    const double p = (playhead - timeOrigin) * pps + kScaleLabel + kScaleGutter + scrollX;
    if (kScaleLabel * 0.5 <= p && p <= paneWidth)
        return { p, playhead };
    const double viewX = std::max(kScaleLabel + kScaleGutter, paneWidth * 0.5);
    return { viewX, timeAtPaneX(viewX, pps, scrollX) };
}

std::optional<double> TimelineTimeScale::scaledPixelsPerSecond(double factor) const
{
    const double next = clampedPixelsPerSecond(factor * pixelsPerSecond);
    if (std::abs(next - pixelsPerSecond) <= 0.02)
        return std::nullopt;
    return next;
}

double TimelineTimeScale::fitPixelsPerSecond() const
{
    const double available = std::max(paneWidth - kScaleLabel - kScaleGutter - 48, 80.0);
    return clampedPixelsPerSecond(available / std::max(duration, 0.2));
}

std::optional<double> TimelineTimeScale::playheadFollowViewX(double playhead, bool forceLeft) const
{
    if (paneWidth <= kScaleLabel + 48)
        return std::nullopt;
    const double x = paneX(playhead);
    if (x > (paneWidth - 14) + 1)
        return paneWidth - 14;
    if (x < (kScaleLabel + 10) - 1 && (x < -24 || forceLeft))
        return kScaleLabel + 10;
    return std::nullopt;
}

double TimelineTimeScale::clampedPixelsPerSecond(double pps)
{
    return std::min(
        std::max(pps, TimelinePanelMetrics::kMinPixelsPerSecond), TimelinePanelMetrics::kMaxPixelsPerSecond);
}

} // namespace velotrine
