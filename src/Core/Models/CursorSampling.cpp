// The drawn cursor and the followed pointer at a timeline time, over the tables of
// InteractionTrackIndex.
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/InteractionTrackIndex.h"
#include "Core/Models/InteractionTrackSpine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

namespace {

// The drawn cursor and the zoom's follow look this far ahead of the sampled time.
constexpr double kLookAheadSeconds = 0.08;
constexpr double kFlashSeconds = 0.22;
constexpr double kMovingWindowSeconds = 0.18;
constexpr double kWakeFadeSeconds = 0.22;

double clampUnit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

QPointF lerpPoint(QPointF a, QPointF b, double u) { return a + (b - a) * u; }

double catmullRom(double p0, double p1, double p2, double p3, double u)
{
    const double u2 = u * u;
    const double u3 = u2 * u;
    return 0.5 * (2 * p1 + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (3 * p1 - p0 - 3 * p2 + p3) * u3);
}

CursorKind drawnKind(CursorKind recorded)
{
    // Text, open- and closed-hand pointers outside a drag would mislead in a video.
    if (recorded == CursorKind::iBeam || recorded == CursorKind::openHand || recorded == CursorKind::closedHand)
        return CursorKind::arrow;
    return recorded;
}

} // namespace

QPointF InteractionTrack::normalizedPosition(const InteractionEvent& event) const
{
    const auto inUnitRange = [](double value) { return value >= -0.05 && value <= 1.5; };
    if (inUnitRange(event.x) && inUnitRange(event.y))
        return { clampUnit(event.x), clampUnit(event.y) };
    const double width = captureWidth < 2 ? 1.0 : captureWidth;
    const double height = captureHeight < 2 ? 1.0 : captureHeight;
    return { clampUnit(event.x / width), clampUnit(event.y / height) };
}

std::optional<InteractionTrack::CursorSample> InteractionTrack::cursorSample(
    double timelineSeconds, const CursorEnhancement& settings, const QList<TimelineClip>& screenClips) const
{
    // The picture shows the pointer already: a second one would trail it.
    if (events.isEmpty() || cursorInPicture)
        return std::nullopt;
    return InteractionTrackIndex::of(*this)->cursorSample(timelineSeconds, settings, screenClips);
}

std::optional<QPointF> InteractionTrack::followFocusPosition(double timelineSeconds,
    const QList<TimelineClip>& screenClips, double smoothing, double minimumSmoothing, bool constrainToSegment) const
{
    if (events.isEmpty())
        return std::nullopt;
    return InteractionTrackIndex::of(*this)->followFocusPosition(
        timelineSeconds, screenClips, smoothing, minimumSmoothing, constrainToSegment);
}

std::optional<QPointF> InteractionTrackIndex::interpolatedPointerPosition(
    double probe, double smoothing, bool constrain) const
{
    if (m_path.empty())
        return std::nullopt;
    const auto count = static_cast<qsizetype>(m_path.size());
    const auto at = [&](qsizetype i) { return position(m_path[static_cast<size_t>(i)]); };
    if (std::isnan(probe) || probe <= m_pathTimes.front())
        return at(0);
    if (probe >= m_pathTimes.back() || count == 1)
        return at(count - 1);

    const qsizetype i = pathSegmentEnd(probe);
    const double ta = m_pathTimes[static_cast<size_t>(i - 1)];
    const double tb = m_pathTimes[static_cast<size_t>(i)];
    const QPointF p1 = at(i - 1);
    const QPointF p2 = at(i);
    if (tb - ta <= 0.0008)
        return p2;
    const double u = clampUnit((probe - ta) / (tb - ta));
    const double s = clampUnit(smoothing);
    const QPointF linear = lerpPoint(p1, p2, u);
    if (s <= 0.02)
        return linear;
    const QPointF p0 = at(std::max<qsizetype>(i - 2, 0));
    const QPointF p3 = at(std::min(i + 1, count - 1));
    const QPointF curve(catmullRom(p0.x(), p1.x(), p2.x(), p3.x(), u), catmullRom(p0.y(), p1.y(), p2.y(), p3.y(), u));
    QPointF result = linear + (curve - linear) * s;
    if (constrain) {
        result.setX(std::clamp(result.x(), std::min(p1.x(), p2.x()) - 0.02, std::max(p1.x(), p2.x()) + 0.02));
        result.setY(std::clamp(result.y(), std::min(p1.y(), p2.y()) - 0.02, std::max(p1.y(), p2.y()) + 0.02));
    }
    return result;
}

std::optional<QPointF> InteractionTrackIndex::followFocusPosition(double timelineSeconds,
    const QList<TimelineClip>& screenClips, double smoothing, double minimumSmoothing, bool constrainToSegment) const
{
    if (m_path.empty())
        return std::nullopt;
    const double probe = spineFor(screenClips)->sourceOf(timelineSeconds) + kLookAheadSeconds;
    return interpolatedPointerPosition(probe, std::max(smoothing, minimumSmoothing), constrainToSegment);
}

std::optional<InteractionTrack::CursorSample> InteractionTrackIndex::cursorSample(
    double timelineSeconds, const CursorEnhancement& settings, const QList<TimelineClip>& screenClips) const
{
    if (m_times.empty())
        return std::nullopt;
    const double t = timelineSeconds;
    const std::shared_ptr<const Spine> spine = spineFor(screenClips);
    const double probe = spine->sourceOf(t) + kLookAheadSeconds;
    const Past past = pastAt(probe);
    const double timelineProbe = t + kLookAheadSeconds;
    const bool hiding = settings.hideWhenInactive || settings.hideOnScroll;

    const std::optional<std::pair<int, double>> click = spine->clickNear(*this, timelineProbe);
    int anchor = lastPast(m_anchors, past);
    if (anchor < 0 && click)
        anchor = click->first;
    if (anchor < 0)
        return std::nullopt;

    InteractionTrack::CursorSample sample;
    const InteractionEventKind anchorKind = kind(anchor);
    const bool dragging = isPointerDragging(past) || anchorKind == InteractionEventKind::dragStart
        || anchorKind == InteractionEventKind::drag
        || ((anchorKind == InteractionEventKind::click || anchorKind == InteractionEventKind::doubleClick)
            && hasUpcomingDrag(anchor));
    sample.kind = dragging ? CursorKind::closedHand : drawnKind(m_track.events[anchor].cursorKind);

    QPointF clickPosition = position(anchor);
    if (click) {
        sample.clickFlash = std::max(0.0, 1 - (timelineProbe - click->second) / kFlashSeconds);
        clickPosition = position(click->first);
    }

    const int lastPointer = lastPast(m_pointers, past);
    const int lastMotion = lastSignificantMotion(past);
    QPointF pointer;
    if (const auto interpolated = interpolatedPointerPosition(probe, settings.smoothing, true))
        pointer = *interpolated;
    else
        pointer = lastPointer >= 0 ? position(lastPointer) : clickPosition;
    const QPointF rest = lastPointer >= 0 ? position(lastPointer) : pointer;
    const int nextMotion = nextSignificantMotion(probe, rest, kMovingWindowSeconds);
    const bool moving = nextMotion >= 0 && time(nextMotion) - probe <= kMovingWindowSeconds && lastMotion >= 0
        && probe - time(lastMotion) <= kMovingWindowSeconds;

    if (const CapturedCursor* sprite = resolvedSprite(past, anchor)) {
        sample.spritePNG = sprite->png;
        sample.spriteHotSpotUnitX = sprite->hotSpotX;
        sample.spriteHotSpotUnitY = sprite->hotSpotY;
    }

    QPointF drawn = pointer;
    if (hiding) {
        const bool rested = lastMotion >= 0;
        const double motionTime = rested ? spine->timelineOf(time(lastMotion)) : -1;
        const double idle = rested ? t - motionTime : std::numeric_limits<double>::infinity();
        double opacity = 1;

        const int lastScroll = lastPast(m_scrolls, past);
        if (settings.hideOnScroll && lastScroll >= 0) {
            const double scrollTime = spine->timelineOf(time(lastScroll));
            const double since = t - scrollTime;
            if (since >= 0 && scrollTime + 0.04 >= motionTime) {
                // With idle hiding on, the cursor stays hidden after a scroll until it moves.
                opacity = since <= settings.scrollHideAfter ? 0 : (settings.hideWhenInactive ? 0 : 1);
            }
        }
        if (settings.hideWhenInactive) {
            const double delay = settings.idleHideAfter < 0.15 ? 0.15 : settings.idleHideAfter;
            if (idle > delay) {
                const double f = (idle - delay) / 0.2;
                opacity = std::min(opacity, f < 1 ? std::max(0.0, 1 - f) : 0.0);
            }
        }
        if (rested && opacity > 0.02) {
            const double sinceMotion = t - motionTime;
            if (sinceMotion >= 0 && sinceMotion < kWakeFadeSeconds) {
                // Waking from a long rest fades the cursor back in instead of popping it up.
                const int previousRest = lastSignificantMotionBefore(past, motionTime - 0.001, *spine);
                const double restStart = previousRest >= 0 ? spine->timelineOf(time(previousRest)) : 0;
                const double gap = motionTime - restStart;
                if ((settings.hideWhenInactive && gap > std::max(settings.idleHideAfter, 0.15))
                    || (settings.hideOnScroll && gap > std::max(settings.scrollHideAfter, 0.12))) {
                    const double q = clampUnit(sinceMotion / kWakeFadeSeconds);
                    opacity *= q * q * (3 - 2 * q);
                }
            }
        }
        sample.opacity = opacity;
        if (!moving && opacity < 0.02)
            drawn = rest;
    }
    if (sample.clickFlash > 0.02)
        drawn = clickPosition;
    sample.x = drawn.x();
    sample.y = drawn.y();
    sample.clickX = clickPosition.x();
    sample.clickY = clickPosition.y();
    return sample;
}

} // namespace velotrine
