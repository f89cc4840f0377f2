#include "Core/Timeline/SmartZoomEngine.h"

#include "Core/Timeline/TimelineTimeMapper.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

constexpr CubicBezierEasing kSmoothCurve { 0.33, 0, 0.2, 1 };
constexpr double kBalancedStrength = 0.52;
constexpr double kShortestBlock = 0.2;

bool isAction(InteractionEventKind kind)
{
    return kind == InteractionEventKind::click || kind == InteractionEventKind::doubleClick
        || kind == InteractionEventKind::dragEnd;
}

double smartZoomClampUnit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

double distance(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// The mean of the events' positions, summed in event order.
std::pair<double, double> centroid(const QList<InteractionEvent>& events)
{
    double sumX = 0;
    double sumY = 0;
    for (const InteractionEvent& event : events) {
        sumX += event.x;
        sumY += event.y;
    }
    const auto count = static_cast<double>(events.size());
    return { sumX / count, sumY / count };
}

} // namespace

SmartZoomEngine::Tuning SmartZoomEngine::tuning(SmartZoomPreset preset)
{
    switch (preset) {
    case SmartZoomPreset::minimal:
        return { 0.22, 2.4, 3.2, 0.22, 4.4, 3.6 };
    case SmartZoomPreset::subtle:
        return { 0.34, 2.2, 2.8, 0.28, 3.6, 4.0 };
    case SmartZoomPreset::balanced:
        break;
    case SmartZoomPreset::dynamic:
        return { 0.68, 1.7, 1.8, 0.40, 2.2, 5.0 };
    case SmartZoomPreset::cursorFocus:
        return { 0.74, 2.0, 2.0, 0.30, 2.8, 4.2 };
    }
    return { 0.52, 2.0, 2.4, 0.34, 3.0, 4.4 };
}

QList<ZoomBlock> SmartZoomEngine::generate(
    const InteractionTrack& track, const SmartZoomSettings& settings, const QList<TimelineClip>& screenClips) const
{
    const TimelineTimeMapper::MainSpine spine(screenClips);
    QList<InteractionEvent> actions;
    for (const InteractionEvent& event : track.events) {
        if (!isAction(event.kind))
            continue;
        InteractionEvent action = event;
        const QPointF position = track.normalizedPosition(event);
        action.x = position.x();
        action.y = position.y();
        if (!screenClips.isEmpty()) {
            const std::optional<double> time = spine.timelineTime(event.time.seconds);
            if (!time)
                continue; // cut out of the edit, or before the first clip
            action.time = MediaTime(*time);
        }
        actions.append(action);
    }
    if (actions.isEmpty())
        return {};
    std::stable_sort(actions.begin(), actions.end(),
        [](const InteractionEvent& a, const InteractionEvent& b) { return a.time.seconds < b.time.seconds; });

    const Tuning preset = tuning(settings.preset);
    const QList<Cluster> clusters
        = coalesceClusters(cluster(actions, preset.distance, preset.timeWindow), preset.minimumGap);
    QList<ZoomBlock> zooms;
    for (const Cluster& group : clusters) {
        if (auto zoom = makeZoom(group, settings))
            zooms.append(*zoom);
    }
    zooms = coalesceZooms(zooms, preset.minimumGap);

    const auto span = pictureSpan(screenClips);
    if (!span)
        return zooms;
    QList<ZoomBlock> fitted;
    for (ZoomBlock zoom : zooms) {
        const double start = std::max(zoom.range.start.seconds, span->first);
        const double end = std::min(zoom.range.end.seconds, span->second);
        const double length = end - start;
        if (length < kShortestBlock)
            continue;
        zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
        zoom.entryDuration = std::min(zoom.entryDuration, 0.45 * length);
        zoom.exitDuration = std::min(zoom.exitDuration, 0.45 * length);
        fitted.append(zoom);
    }
    return fitted;
}

double SmartZoomEngine::zoomTimelineEnd(const TimelineDocument& timeline)
{
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    QList<TimelineClip> shown;
    shown.reserve(timeline.clips.size());
    for (const TimelineClip& clip : timeline.clips) {
        if (timeline.isClipHidden(clip, index))
            continue;
        if (isAudioTrack(clip.track) && (clip.isMuted || clip.volume <= 0.0001))
            continue;
        shown.append(clip);
    }
    if (const auto span = pictureSpan(shown))
        return span->second;
    return timeline.duration().seconds;
}

std::optional<std::pair<double, double>> SmartZoomEngine::pictureSpan(const QList<TimelineClip>& clips)
{
    const auto spanOf = [&](auto&& counts) -> std::optional<std::pair<double, double>> {
        double start = std::numeric_limits<double>::infinity();
        double end = -std::numeric_limits<double>::infinity();
        bool any = false;
        for (const TimelineClip& clip : clips) {
            if (!counts(clip))
                continue;
            any = true;
            start = std::min(start, clip.start.seconds);
            end = std::max(end, clip.start.seconds + clip.duration.seconds);
        }
        if (!any)
            return std::nullopt;
        return std::pair { start, end };
    };
    auto span = spanOf([](const TimelineClip& clip) { return clip.isPrimaryMainPicture(); });
    if (!span)
        span = spanOf([](const TimelineClip& clip) { return clip.track == TrackKind::screen; });
    if (!span || !(span->second > span->first + 0.05))
        return std::nullopt;
    return span;
}

QList<SmartZoomEngine::Cluster> SmartZoomEngine::cluster(
    const QList<InteractionEvent>& events, double spatialThreshold, double temporalThreshold)
{
    QList<Cluster> clusters;
    QList<InteractionEvent> current;
    const auto flush = [&] {
        if (current.isEmpty())
            return;
        const auto [x, y] = centroid(current);
        clusters.append({ current, smartZoomClampUnit(x), smartZoomClampUnit(y), current.first().time.seconds,
            current.last().time.seconds });
        current.clear();
    };
    for (const InteractionEvent& event : events) {
        if (!current.isEmpty()) {
            const InteractionEvent& last = current.last();
            const bool near = event.time.seconds - last.time.seconds <= temporalThreshold
                && distance(event.x, event.y, last.x, last.y) <= spatialThreshold;
            if (!near)
                flush();
        }
        current.append(event);
    }
    flush();
    return clusters;
}

QList<SmartZoomEngine::Cluster> SmartZoomEngine::coalesceClusters(QList<Cluster> clusters, double minimumGap)
{
    if (clusters.isEmpty())
        return clusters;
    std::stable_sort(
        clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.start < b.start; });
    QList<Cluster> merged;
    Cluster current = clusters.first();
    // Running sums in event order give the same centroid as summing all events again.
    auto sums = std::pair { current.centroidX, current.centroidY };
    const auto resum = [&] {
        double sumX = 0;
        double sumY = 0;
        for (const InteractionEvent& event : current.events) {
            sumX += event.x;
            sumY += event.y;
        }
        sums = { sumX, sumY };
    };
    resum();
    for (qsizetype i = 1; i < clusters.size(); ++i) {
        const Cluster& next = clusters[i];
        const double gap = next.start - current.end;
        const bool close = gap < 0.55 * minimumGap
            || (gap < 0.9 * minimumGap
                && distance(current.centroidX, current.centroidY, next.centroidX, next.centroidY) < 0.16);
        if (!close) {
            merged.append(current);
            current = next;
            resum();
            continue;
        }
        for (const InteractionEvent& event : next.events) {
            current.events.append(event);
            sums.first += event.x;
            sums.second += event.y;
        }
        const auto count = static_cast<double>(current.events.size());
        current.centroidX = sums.first / count;
        current.centroidY = sums.second / count;
        current.end = next.end;
    }
    merged.append(current);
    return merged;
}

std::optional<ZoomBlock> SmartZoomEngine::makeZoom(const Cluster& cluster, const SmartZoomSettings& settings)
{
    if (cluster.events.isEmpty())
        return std::nullopt;
    const Tuning preset = tuning(settings.preset);
    const auto count = static_cast<double>(cluster.events.size());
    // Each extra action deepens the zoom a little, at most by 0.08.
    const double strength = std::min(preset.strengthBase * settings.zoomStrength / kBalancedStrength
            + std::min(std::max(count - 1, 0.0) * 0.02, 0.08),
        0.78);
    if (!(strength > 0.08))
        return std::nullopt;
    const double magnification = ZoomLayout::magnification(strength);
    const auto suggested = ZoomLayout::suggestedTransition(ZoomMotionStyle::smooth, magnification, 1000);
    const double d = settings.animationDuration;
    const double entry = std::max({ d * 0.55, suggested.entry * 0.72, 0.48 });
    const double exit = std::max({ d * 0.5, suggested.exit * 0.72, 0.45 });

    const double lead = std::max(0.35 * entry, 0.32);
    const double minimumLength = std::max(preset.minimumLength, entry + exit + 0.16);
    double start = std::max(cluster.start - lead, 0.0);
    double end = cluster.end + lead + exit;
    if (end - start < minimumLength)
        end = start + minimumLength;
    if (end - start > preset.maximumLength) {
        // Recentred so that it begins 45 % of its length before the cluster's middle.
        start = std::max((cluster.start + cluster.end) / 2 - 0.45 * preset.maximumLength, 0.0);
        end = start + preset.maximumLength;
    }

    const auto aim = std::find_if(cluster.events.rbegin(), cluster.events.rend(),
        [](const InteractionEvent& event) { return isAction(event.kind); });
    const InteractionEvent& target = aim != cluster.events.rend() ? *aim : cluster.events.last();
    // Keep the zoom window on the recording, with a small margin from its edges.
    const double half = 0.5 / std::max(magnification, 1.001);
    const double margin = std::min((0.5 - half) * 0.22, 0.045);
    const double low = std::min(half + margin, 0.5);
    const double high = std::max(1 - half - margin, 0.5);

    ZoomBlock zoom;
    zoom.id = makeUuid();
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.targetX = std::min(std::max(target.x, low), high);
    zoom.targetY = std::min(std::max(target.y, low), high);
    zoom.strength = strength;
    zoom.easing = ZoomEasing::easeInOut;
    zoom.bezier = kSmoothCurve;
    zoom.easingLinked = true;
    zoom.exitEasing = ZoomEasing::easeInOut;
    zoom.exitBezier = kSmoothCurve;
    zoom.followCursor = false;
    zoom.motionStyle = ZoomMotionStyle::smooth;
    zoom.isManual = false;
    const auto transitions = ZoomLayout::clampTransitions(entry, exit, end - start);
    zoom.entryDuration = transitions.entry;
    zoom.exitDuration = transitions.exit;
    return zoom;
}

QList<ZoomBlock> SmartZoomEngine::coalesceZooms(QList<ZoomBlock> zooms, double minimumGap)
{
    if (zooms.isEmpty())
        return zooms;
    std::stable_sort(zooms.begin(), zooms.end(),
        [](const ZoomBlock& a, const ZoomBlock& b) { return a.range.start.seconds < b.range.start.seconds; });
    QList<ZoomBlock> merged;
    ZoomBlock current = zooms.first();
    for (qsizetype i = 1; i < zooms.size(); ++i) {
        const ZoomBlock& next = zooms[i];
        const double gap = next.range.start.seconds - current.range.end.seconds;
        const bool close = gap < 0.28
            || (gap < 0.65 * minimumGap
                && distance(current.targetX, current.targetY, next.targetX, next.targetY) < 0.18);
        if (!close) {
            merged.append(current);
            current = next;
            continue;
        }
        current.range.end = MediaTime(std::max(current.range.end.seconds, next.range.end.seconds));
        current.strength = std::max(current.strength, next.strength);
        current.targetX = (current.targetX + next.targetX) / 2;
        current.targetY = (current.targetY + next.targetY) / 2;
        current.entryDuration = std::max(current.entryDuration, next.entryDuration);
        current.exitDuration = std::max(current.exitDuration, next.exitDuration);
    }
    merged.append(current);
    return merged;
}

} // namespace velotrine
