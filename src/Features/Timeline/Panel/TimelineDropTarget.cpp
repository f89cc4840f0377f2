#include "Features/Timeline/Panel/TimelineDropTarget.h"

#include "Core/Media/MediaDragPayload.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QDragEnterEvent>
#include <QMimeData>

#include <algorithm>

namespace velotrine {

TimelineDropTarget::TimelineDropTarget(TimelinePanelModel& model, std::function<TimelinePaintContext()> context)
    : m_model(model)
    , m_context(std::move(context))
{
}

std::optional<TimelineDropTarget::Target> TimelineDropTarget::targetAt(QPointF point) const
{
    const TimelinePaintContext context = m_context();
    if (!context.layout || !context.lanesRegion().contains(point))
        return std::nullopt;
    const QPointF lane = context.laneForPane(point);
    Target target;
    // No clamp at the end: media may land past the end of the timeline.
    target.seconds = context.timeOrigin
        + std::max(0.0, TimelineTimeScale::secondsForPoints(lane.x() - context.kGutter, context.pixelsPerSecond));
    std::optional<int> index = context.layout->rowAt(lane.y());
    if (!index)
        index = context.layout->laneIndex(lane.y());
    if (index) {
        const TimelineLane& at = context.layout->rows[*index].lane;
        const VelotrineProject* project = m_model.project();
        target.refused = project && project->timeline.lockedLanes.contains(at.id());
        target.lane = at;
    }
    return target;
}

void TimelineDropTarget::setTargetLane(std::optional<TimelineLane> lane)
{
    const TimelinePanelState& state = m_model.state();
    // A drag of the panel's own shows its own targets.
    if (state.dragSession || state.clipMoveBuffer.isActive || state.zoomDragBuffer.isMoveActive
        || state.zoomDragBuffer.edgeID)
        lane.reset();
    std::optional<TimelineLane>& stored = m_model.state().dropTargetLane;
    if (stored == lane)
        return;
    const std::optional<TimelineLane> before = std::exchange(stored, lane);
    if (before)
        m_model.requestRepaint(before);
    if (lane)
        m_model.requestRepaint(lane);
}

bool TimelineDropTarget::handleEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        dragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragLeave(static_cast<QDragLeaveEvent*>(event));
        return true;
    case QEvent::Drop:
        drop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

void TimelineDropTarget::dragEnter(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (m_model.project() && data && (data->hasUrls() || data->hasText())) {
        dragMove(event);
        // An enter refused where it lands (the ruler, a locked lane) would end the whole drag
        // here: the lane area takes it, and each move says whether a drop may land.
        event->setDropAction(event->proposedAction());
        event->accept(QRect(event->position().toPoint(), QSize(1, 1)));
    } else {
        event->ignore();
    }
}

void TimelineDropTarget::dragMove(QDragMoveEvent* event)
{
    const std::optional<Target> target = targetAt(event->position());
    // The answer holds for this point only: a real (XDND) drag sends no more positions inside
    // the rectangle an answer names, and the lane, the ruler and a locked lane answer apart.
    const QRect here(event->position().toPoint(), QSize(1, 1));
    if (!target || target->refused) {
        setTargetLane(std::nullopt);
        event->ignore(here);
        return;
    }
    setTargetLane(target->lane);
    event->setDropAction(event->proposedAction());
    event->accept(here);
}

void TimelineDropTarget::dragLeave(QDragLeaveEvent*) { setTargetLane(std::nullopt); }

void TimelineDropTarget::drop(QDropEvent* event)
{
    setTargetLane(std::nullopt);
    const std::optional<Target> target = targetAt(event->position());
    const QMimeData* data = event->mimeData();
    if (!m_model.project() || !target || target->refused || !data) {
        event->ignore();
        return;
    }
    // The payload dies with the event: read it now. Only local files and media-bin ids count.
    const QList<QUuid> ids = MediaImportService::loadMediaIDs(*data);
    const QStringList files = ids.isEmpty() ? MediaImportService::loadFileURLs(*data) : QStringList();
    if (ids.isEmpty() && files.isEmpty()) {
        // Text that names no media is still taken, so the drag ends here, with nothing placed.
        if (data->hasText() && !data->hasUrls())
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    std::optional<TimelineLane> lane = target->lane;
    if (lane && lane->track == TrackKind::zoomPan)
        lane.reset();
    if (m_model.handleDrop(ids, files, lane, target->seconds))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace velotrine
