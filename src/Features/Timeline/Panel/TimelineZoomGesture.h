#pragma once

#include "Features/Timeline/Panel/TimelineTimeScale.h"
#include "Features/Timeline/Panel/TimelineZoomScrollRequest.h"

#include <QPointF>
#include <QUuid>

#include <optional>

namespace velotrine {

// The state that keeps the time under the pointer (or the playhead) in place while the zoom
// level changes, and the scroll requests that follow. Zoom changes less than `kSessionSeconds`
// apart form one gesture: they share an anchor time and a request id. The anchor record
// expires lazily, so no timer is needed and a fake host clock gives exact results. Times are
// host-clock seconds.
class TimelineZoomGesture {
public:
    struct AnchorSession {
        double time = 0;
        double viewX = 0;
        double at = 0;
    };

    static constexpr double kSessionSeconds = 0.35;

    TimelineZoomGesture();

    // The request that keeps the anchor in place after the level went from `from` to `to`
    // (`scale` already at `to`); none when nothing must scroll. Runs once per level change.
    std::optional<TimelineZoomScrollRequest> keepZoomAnchor(const TimelineTimeScale& scale, double from, double to,
        std::optional<QPointF> pointer, double playhead, std::optional<double> liveScroll, double now);
    // A request that shows `seconds` at pane x `viewX`; a new gesture id unless a scrub or a
    // zoom gesture is under way.
    std::optional<TimelineZoomScrollRequest> scrollShowing(
        const TimelineTimeScale& scale, double seconds, double viewX, bool isScrubbing, double now);

    // The next level change is not anchored (a fit, a new project, a new time origin).
    void skipNextAnchor();
    void clearSkip() { m_skipZoomAnchor = false; }
    // Forgets the anchor record (a new project or time origin).
    void clearSession() { m_session.reset(); }
    bool skipsZoomAnchor() const { return m_skipZoomAnchor; }

    // The anchor record while it is still recent at `now`.
    std::optional<AnchorSession> session(double now) const;
    QUuid gestureId() const { return m_gestureId; }

private:
    std::optional<AnchorSession> m_session;
    QUuid m_gestureId;
    bool m_skipZoomAnchor = false;
};

} // namespace velotrine
