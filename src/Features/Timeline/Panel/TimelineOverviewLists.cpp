#include "Features/Timeline/Panel/TimelineOverviewLists.h"

#include "Core/Models/TimelineClip.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kOverviewOverlapSlack = 0.02;
constexpr double kOverviewTouchGap = 0.08;
constexpr double kOverviewFrame = 1.0 / 30;

void sortOverviewBars(QList<TimelineOverviewBar>& bars)
{
    std::stable_sort(bars.begin(), bars.end(),
        [](const TimelineOverviewBar& a, const TimelineOverviewBar& b) { return a.start < b.start; });
}

double overviewVisualEnd(const TimelineOverviewBar& clip, const TimelineOverviewBar* next)
{
    return next && next->start <= clip.end + kOverviewTouchGap ? next->start : clip.end;
}

} // namespace

TimelineOverviewLists TimelineOverviewLists::build(const TimelineDocument& timeline)
{
    TimelineOverviewLists lists;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    for (const TimelineClip& clip : timeline.clips) {
        const bool audible = (clip.track == TrackKind::music || clip.track == TrackKind::soundEffects) && !clip.isMuted
            && clip.volume > 0.0001;
        const bool main = clip.isPrimaryMainPicture();
        if ((!main && !audible) || timeline.isClipHidden(clip, index))
            continue;
        const double start = clip.start.seconds;
        const double end = start + clip.duration.seconds;
        const TimelineOverviewBar bar { clip.id, start, end, end };
        (main ? lists.mainPicture : lists.audio).append(bar);
    }
    sortOverviewBars(lists.mainPicture);
    sortOverviewBars(lists.audio);
    searchVisualEnds(lists.mainPicture);
    return lists;
}

void TimelineOverviewLists::walkVisualEnds(QList<TimelineOverviewBar>& sorted)
{
    for (TimelineOverviewBar& clip : sorted) {
        const TimelineOverviewBar* next = nullptr;
        for (const TimelineOverviewBar& other : std::as_const(sorted)) {
            if (other.id != clip.id && other.start >= clip.end - kOverviewOverlapSlack) {
                next = &other;
                break;
            }
        }
        clip.visualEnd = overviewVisualEnd(clip, next);
    }
}

void TimelineOverviewLists::searchVisualEnds(QList<TimelineOverviewBar>& sorted)
{
    // The clips that start late enough form a suffix of the sorted list: its first member
    // other than the clip itself is the walk's.
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        TimelineOverviewBar& clip = sorted[i];
        const double from = clip.end - kOverviewOverlapSlack;
        auto found = std::lower_bound(sorted.cbegin(), sorted.cend(), from,
            [](const TimelineOverviewBar& bar, double time) { return bar.start < time; });
        while (found != sorted.cend() && found->id == clip.id)
            ++found;
        clip.visualEnd = overviewVisualEnd(clip, found == sorted.cend() ? nullptr : &*found);
    }
}

TimelineOverviewScale TimelineOverviewScale::of(double stripWidth, double panelDuration, double origin)
{
    return { std::max(1.0, stripWidth), std::max(0.2, panelDuration), origin };
}

double timelineOverviewPressTime(const TimelineOverviewScale& scale, double x, const QList<TimelineOverviewBar>& main)
{
    double time = std::clamp(x / scale.width * scale.duration, 0.0, scale.duration) + scale.origin;
    const double window = std::max(0.04, scale.duration * 8 / std::max(scale.width, 1.0));
    for (const TimelineOverviewBar& clip : main) {
        if (clip.end - window <= time && time <= clip.end + 0.35 * window) {
            time = std::max(clip.start, clip.end - kOverviewFrame);
            break;
        }
    }
    return time;
}

double timelineOverviewAnchorX(double paneWidth, double labelWidth)
{
    const double lanes = paneWidth - labelWidth;
    return labelWidth + (lanes >= 80 ? std::min(0.28 * lanes, 120.0) : 22.4);
}

TimelineOverviewWindow timelineOverviewWindow(
    const TimelineOverviewScale& scale, const TimelineTimeScale& lanes, double labelWidth, double trackGutter)
{
    const double paneWidth = std::max(lanes.paneWidth, labelWidth + trackGutter + 1);
    // The lanes' left edge, not the pane's: the header column shows no time.
    const double start = lanes.timeAtPaneX(labelWidth, lanes.pixelsPerSecond, lanes.scrollX);
    const double end = lanes.timeAtPaneX(paneWidth, lanes.pixelsPerSecond, lanes.scrollX);
    const double span = std::max(end - start, 0.05);
    const double width = std::min(std::max(scale.length(span), 8.0), scale.width);
    const double x = scale.x(start);
    return { std::min(std::max(0.0, x), std::max(0.0, scale.width - width)), width };
}

double timelineOverviewPlayheadX(const TimelineOverviewScale& scale, double playhead)
{
    return scale.length(std::clamp(playhead - scale.origin, 0.0, scale.duration));
}

} // namespace velotrine
