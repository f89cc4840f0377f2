#include "Features/Timeline/Panel/TimelineScrubGesture.h"

#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineEdgeScroll.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>

namespace velotrine {

TimelineScrubGesture::TimelineScrubGesture(TimelinePanelModel& model)
    : m_model(model)
{
}

void TimelineScrubGesture::change(const TimelinePointer& pointer) { scrubPlayhead(m_model, pointer.pane.x()); }

void TimelineScrubGesture::end(const TimelinePointer&) { endPlayheadScrub(m_model); }

void TimelineScrubGesture::cancel() { endPlayheadScrub(m_model); }

void TimelineScrubGesture::scrubPlayhead(TimelinePanelModel& model, double x)
{
    PlayheadClock& clock = model.playheadClock();
    TimelinePanelState& state = model.state();
    if (!state.scrubOriginSeconds) {
        emit model.events().editSurfaceFocused();
        emit model.events().scrubBegan();
        const double playhead = model.session().playhead();
        state.scrubOriginSeconds = playhead;
        clock.setScrubbing(true);
        clock.stopPlaying(playhead);
    }
    const TimelineTimeScale scale = model.timeScale();
    const double t = model.resolvedPlayhead(
        std::clamp(TimelineEdgeScroll::timeWithOvershoot(model, x), scale.timeOrigin, scale.end()));
    // The clock alone moves: the session's playhead, and with it the lanes, change once at the end.
    clock.park(t);
    clock.setScrubPaneX(
        std::clamp(model.paneX(t), TimelineEdgeScroll::leftEdge(), TimelineEdgeScroll::rightEdge(scale.paneWidth)));
    PlaybackEngine& engine = model.playbackEngine();
    if (engine.renderPlayhead)
        engine.renderPlayhead();
    if (engine.scrubPreview)
        engine.scrubPreview();
    TimelineEdgeScroll::scrollPastEdge(model, x, t);
}

void TimelineScrubGesture::endPlayheadScrub(TimelinePanelModel& model)
{
    const PlayheadClock& clock = model.playheadClock();
    // The time the last step resolved and the preview showed; the line's clamped x would
    // jump back from a release past an edge.
    const double t = clock.scrubPaneX() ? clock.mediaAtAnchor() : clock.seconds();
    model.commitPlayheadJump(model.resolvedPlayhead(t), false);
}

} // namespace velotrine
