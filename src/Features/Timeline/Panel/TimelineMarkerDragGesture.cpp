#include "Features/Timeline/Panel/TimelineMarkerDragGesture.h"

#include "Features/Timeline/Panel/TimelineMarkerNavigation.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <cmath>

namespace velotrine {

TimelineMarkerDragGesture::TimelineMarkerDragGesture(TimelinePanelModel& model, TimelineMarker marker)
    : m_model(model)
    , m_marker(std::move(marker))
{
}

TimelineMarker TimelineMarkerDragGesture::movedMarker(
    TimelinePanelModel& model, const TimelineMarker& marker, double seconds)
{
    double t = std::isnan(seconds) ? 0 : std::max(seconds, 0.0);
    if (model.settings().snapEnabled())
        t = model.snapEdgeTime(t).time;
    TimelineMarker moved = marker;
    if (TimelineMarkerNavigation::isRange(marker))
        moved.endTime = MediaTime(t + (marker.endTime->seconds - marker.time.seconds));
    moved.time = MediaTime(t);
    return moved;
}

void TimelineMarkerDragGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelState& state = m_model.state();
    if (state.markerDragID != m_marker.id) {
        state.markerDragID = m_marker.id;
        state.markerDragOrigin = m_marker.time.seconds;
        m_model.session().changeSelection(
            [this](EditorSelection& s) { s.selectMarkers({ m_marker.id }, m_marker.id); });
    }
    if (!state.markerDragOrigin)
        return;
    const double t = *state.markerDragOrigin
        + TimelineTimeScale::secondsForPoints(pointer.translation.x(), m_model.session().state().timelineZoom);
    state.markerDragDraft = movedMarker(m_model, m_marker, t);
    m_model.requestRepaint();
}

void TimelineMarkerDragGesture::end(const TimelinePointer& pointer)
{
    (void)pointer;
    if (const std::optional<TimelineMarker> draft = m_model.state().markerDragDraft)
        emit m_model.events().markerModified(*draft);
    reset();
}

void TimelineMarkerDragGesture::click(const TimelinePointer& pointer)
{
    (void)pointer;
    m_model.session().changeSelection([this](EditorSelection& s) {
        s.selectMarkers({ m_marker.id }, m_marker.id);
        s.selectClips({});
        s.selectZooms({});
    });
    m_model.commitExactPlayheadJump(m_marker.time.seconds);
}

void TimelineMarkerDragGesture::cancel() { reset(); }

void TimelineMarkerDragGesture::reset()
{
    TimelinePanelState& state = m_model.state();
    const bool had = state.markerDragDraft.has_value();
    state.markerDragID.reset();
    state.markerDragOrigin.reset();
    state.markerDragDraft.reset();
    if (had)
        m_model.requestRepaint();
}

} // namespace velotrine
