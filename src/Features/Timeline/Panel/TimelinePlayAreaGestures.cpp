#include "Features/Timeline/Panel/TimelinePlayAreaGestures.h"

#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelinePlayAreaEdits.h"
#include "Features/Timeline/Panel/TimelineScrubGesture.h"

#include <algorithm>

namespace velotrine::TimelinePlayAreaGestures {

namespace {

double playAreaTimeAt(const TimelinePanelModel& model, double x)
{
    const TimelineTimeScale scale = model.timeScale();
    return scale.timeAtPaneX(x, scale.pixelsPerSecond, scale.scrollX);
}

void writeBounds(TimelinePanelModel& model, std::optional<double> start, std::optional<double> end)
{
    model.session().mutate([start, end](EditorState& state) {
        state.playRangeStart = start;
        state.playRangeEnd = end;
    });
}

} // namespace

SetGesture::SetGesture(TimelinePanelModel& model)
    : m_model(model)
{
}

void SetGesture::change(const TimelinePointer& pointer)
{
    if (!m_before)
        m_before = std::pair { m_model.session().state().playRangeStart, m_model.session().state().playRangeEnd };
    const double t = playAreaTimeAt(m_model, pointer.pane.x());
    std::optional<double>& origin = m_model.state().playAreaSetOrigin;
    if (!origin)
        origin = t;
    writeBounds(m_model, std::min(t, *origin), std::max(*origin, t));
}

void SetGesture::end(const TimelinePointer& pointer)
{
    if (!m_model.hasPlayRange()) {
        const TimelineTimeScale scale = m_model.timeScale();
        const TimelinePlayAreaEdits::Bounds area = TimelinePlayAreaEdits::defaultArea(
            playAreaTimeAt(m_model, pointer.pane.x()), scale.timeOrigin, scale.duration);
        writeBounds(m_model, area.first, area.second);
    }
    m_model.session().mutate([](EditorState& state) {
        state.isSettingPlayArea = false;
        state.playbackLoop = true;
    });
    m_model.state().playAreaSetOrigin.reset();
    TimelineScrubGesture::endPlayheadScrub(m_model);
}

void SetGesture::cancel()
{
    m_model.state().playAreaSetOrigin.reset();
    if (m_before)
        writeBounds(m_model, m_before->first, m_before->second);
}

AreaGesture::AreaGesture(TimelinePanelModel& model, PlayAreaDragKind kind)
    : m_model(model)
    , m_kind(kind)
{
}

void AreaGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelState& state = m_model.state();
    if (!state.playAreaDragKind) {
        state.playAreaDragKind = m_kind;
        if (const std::optional<std::pair<double, double>> range = m_model.resolvedPlayRange())
            state.playAreaRangeOrigin = TimelinePanelState::PlayAreaRange { range->first, range->second };
    }
    if (state.playAreaDragKind != m_kind || !state.playAreaRangeOrigin)
        return;
    const TimelineTimeScale scale = m_model.timeScale();
    const double dt = TimelineTimeScale::secondsForPoints(pointer.translation.x(), scale.pixelsPerSecond);
    const TimelinePlayAreaEdits::Bounds origin { state.playAreaRangeOrigin->start, state.playAreaRangeOrigin->end };
    TimelinePlayAreaEdits::Bounds next;
    switch (m_kind) {
    case PlayAreaDragKind::move:
        next = TimelinePlayAreaEdits::moved(origin, dt, scale.timeOrigin, scale.end());
        break;
    case PlayAreaDragKind::leading:
        next = TimelinePlayAreaEdits::leadingTrimmed(origin, dt, scale.timeOrigin, scale.end());
        break;
    case PlayAreaDragKind::trailing:
        next = TimelinePlayAreaEdits::trailingTrimmed(origin, dt, scale.timeOrigin, scale.end());
        break;
    }
    writeBounds(m_model, next.first, next.second);
}

void AreaGesture::end(const TimelinePointer&)
{
    TimelinePanelState& state = m_model.state();
    if (state.playAreaDragKind != m_kind)
        return;
    state.playAreaDragKind.reset();
    state.playAreaRangeOrigin.reset();
}

void AreaGesture::cancel()
{
    TimelinePanelState& state = m_model.state();
    if (state.playAreaDragKind != m_kind)
        return;
    // The bounds were written on every change: put back those the drag began with.
    if (state.playAreaRangeOrigin)
        writeBounds(m_model, state.playAreaRangeOrigin->start, state.playAreaRangeOrigin->end);
    state.playAreaDragKind.reset();
    state.playAreaRangeOrigin.reset();
}

} // namespace velotrine::TimelinePlayAreaGestures
