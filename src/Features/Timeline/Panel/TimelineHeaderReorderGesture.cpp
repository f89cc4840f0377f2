#include "Features/Timeline/Panel/TimelineHeaderReorderGesture.h"

#include "Features/Timeline/Panel/TimelineLaneSelection.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineTrackHeaderLook.h"

namespace velotrine {

TimelineHeaderReorderGesture::TimelineHeaderReorderGesture(TimelinePanelModel& model, TimelineLane lane, bool draggable)
    : m_model(model)
    , m_lane(lane)
    , m_draggable(draggable)
{
}

void TimelineHeaderReorderGesture::change(const TimelinePointer& pointer)
{
    if (!m_draggable)
        return;
    const QList<TimelineLane> lanes = m_model.reorderableLanes();
    const qsizetype position = lanes.indexOf(m_lane);
    if (position < 0)
        return;
    TimelinePanelState& state = m_model.state();
    bool changed = false;
    if (state.draggingVisualLane != m_lane) {
        state.draggingVisualLane = m_lane;
        changed = true;
    }
    const double pitch = m_model.laneHeight(m_lane) + TimelinePanelMetrics::kLaneRowGap;
    const int target
        = TimelineTrackHeaderLook::reorderTarget(int(position), int(lanes.size()), pointer.translation.y(), pitch);
    if (state.visualDropLaneIndex != target) {
        state.visualDropLaneIndex = target;
        changed = true;
    }
    if (changed)
        m_model.requestRepaint();
}

void TimelineHeaderReorderGesture::end(const TimelinePointer& pointer)
{
    (void)pointer;
    const TimelinePanelState& state = m_model.state();
    if (m_draggable && state.visualDropLaneIndex) {
        const qsizetype position = m_model.reorderableLanes().indexOf(m_lane);
        if (position >= 0 && *state.visualDropLaneIndex != position)
            TimelineLaneSelection::commitVisualLaneReorder(m_model, m_lane, *state.visualDropLaneIndex);
    }
    finish();
}

void TimelineHeaderReorderGesture::click(const TimelinePointer& pointer)
{
    (void)pointer;
    TimelineLaneSelection::selectLane(m_model, m_lane);
}

void TimelineHeaderReorderGesture::cancel() { finish(); }

void TimelineHeaderReorderGesture::finish()
{
    TimelinePanelState& state = m_model.state();
    if (!state.draggingVisualLane && !state.visualDropLaneIndex)
        return;
    state.draggingVisualLane.reset();
    state.visualDropLaneIndex.reset();
    m_model.requestRepaint();
}

} // namespace velotrine
