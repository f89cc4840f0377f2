#include "Features/Timeline/Panel/TimelineZoomGesture.h"

#include <cmath>

namespace velotrine {

TimelineZoomGesture::TimelineZoomGesture()
    : m_gestureId(QUuid::createUuid())
{
}

std::optional<TimelineZoomScrollRequest> TimelineZoomGesture::keepZoomAnchor(const TimelineTimeScale& scale,
    double from, double to, std::optional<QPointF> pointer, double playhead, std::optional<double> liveScroll,
    double now)
{
    if (m_skipZoomAnchor) {
        m_skipZoomAnchor = false;
        m_session.reset();
        return std::nullopt;
    }
    if (std::abs(to - from) <= 0.01 || scale.paneWidth <= 1)
        return std::nullopt;

    const std::optional<AnchorSession> recent = session(now);
    TimelineTimeScale::Anchor anchor;
    if (scale.anchorsOnPointer(pointer)) {
        anchor.viewX = std::min(pointer->x(), scale.paneWidth);
        // The same content stays under the pointer for the whole gesture.
        anchor.time = recent ? recent->time : scale.timeAtPaneX(anchor.viewX, from, liveScroll.value_or(scale.scrollX));
    } else {
        anchor = scale.resolveZoomAnchor(pointer, from, playhead, liveScroll);
    }
    if (!recent)
        m_gestureId = QUuid::createUuid();
    m_session = AnchorSession { anchor.time, anchor.viewX, now };

    return TimelineZoomScrollRequest { m_gestureId, scale.contentX(anchor.time, to), anchor.viewX,
        scale.documentWidth(to) };
}

std::optional<TimelineZoomScrollRequest> TimelineZoomGesture::scrollShowing(
    const TimelineTimeScale& scale, double seconds, double viewX, bool isScrubbing, double now)
{
    if (scale.paneWidth <= 1)
        return std::nullopt;
    if (!isScrubbing && !session(now))
        m_gestureId = QUuid::createUuid();
    return TimelineZoomScrollRequest { m_gestureId, scale.contentX(seconds, scale.pixelsPerSecond), viewX,
        scale.documentWidth(scale.pixelsPerSecond) };
}

void TimelineZoomGesture::skipNextAnchor()
{
    m_skipZoomAnchor = true;
    m_session.reset();
}

std::optional<TimelineZoomGesture::AnchorSession> TimelineZoomGesture::session(double now) const
{
    if (m_session && now - m_session->at < kSessionSeconds)
        return m_session;
    return std::nullopt;
}

} // namespace velotrine
