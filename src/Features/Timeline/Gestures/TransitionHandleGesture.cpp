#include "Features/Timeline/Gestures/TransitionHandleGesture.h"

#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QToolTip>

namespace velotrine {

TransitionHandleGesture::TransitionHandleGesture(std::shared_ptr<const ClipGestureHost> host, TransitionCutPair pair)
    : m_host(std::move(host))
    , m_pair(std::move(pair))
{
}

double TransitionHandleGesture::duration(const TimelinePointer& pointer) const
{
    const std::optional<TransitionDurationDrag>& drag = m_host->model.state().transitionDurationDrag;
    const double base = drag && drag->pairIndex == m_pair.index && drag->dragStartDuration
        ? *drag->dragStartDuration
        : m_pair.transition->duration.seconds;
    return TransitionCutHandles::draggedDuration(
        base, pointer.translation.x(), m_host->model.session().state().timelineZoom);
}

void TransitionHandleGesture::change(const TimelinePointer& pointer)
{
    if (!m_pair.transition)
        return;
    TimelinePanelModel& model = m_host->model;
    std::optional<TransitionDurationDrag>& drag = model.state().transitionDurationDrag;
    if (!drag || drag->pairIndex != m_pair.index) {
        drag = TransitionDurationDrag { m_pair.index, m_pair.transition->duration.seconds, std::nullopt };
        m_host->setCursor(Qt::SizeHorCursor);
        TransitionCutHandles::select(model, m_pair.transition->id);
    }
    model.state().transitionDurationDrag->liveDuration = duration(pointer);
    // The tooltip follows the drag with the live duration.
    QToolTip::showText(pointer.global, TransitionCutHandles::toolTip(m_pair, model.state()));
    model.requestRepaint();
}

void TransitionHandleGesture::end(const TimelinePointer& pointer)
{
    if (!m_pair.transition)
        return;
    TransitionRef changed = *m_pair.transition;
    changed.duration = MediaTime(duration(pointer));
    finish();
    TransitionCutHandles::update(m_host->model, changed);
}

void TransitionHandleGesture::click(const TimelinePointer&)
{
    if (m_pair.transition)
        TransitionCutHandles::select(m_host->model, m_pair.transition->id);
    else
        TransitionCutHandles::add(m_host->model, m_pair, TransitionRef::Style::dissolve);
}

void TransitionHandleGesture::cancel() { finish(); }

void TransitionHandleGesture::finish()
{
    TimelinePanelModel& model = m_host->model;
    if (model.state().transitionDurationDrag && model.state().transitionDurationDrag->pairIndex == m_pair.index) {
        model.state().transitionDurationDrag.reset();
        model.requestRepaint();
    }
    m_host->setCursor(Qt::ArrowCursor);
}

} // namespace velotrine
