#include "Features/Timeline/Gestures/ZoomBlockGesture.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Timeline/Gestures/ClipLaneTargeting.h"
#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Gestures/TimelineSnapping.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <limits>

namespace velotrine {

namespace {

const TimelineLane kZoomGestureLane = TimelineLane::of(TrackKind::zoomPan, 0);

const ZoomBlock* storedZoomBlock(const VelotrineProject* project, const QUuid& id)
{
    if (!project)
        return nullptr;
    for (const ZoomBlock& zoom : project->timeline.zooms)
        if (zoom.id == id)
            return &zoom;
    return nullptr;
}

QList<ZoomBlock> zoomGestureBlocks(const VelotrineProject* project)
{
    return project ? project->timeline.zooms : QList<ZoomBlock>();
}

double zoomGestureSeconds(double points, double pixelsPerSecond) { return points / std::max(pixelsPerSecond, 1.0); }

} // namespace

ZoomBlockGesture::ZoomBlockGesture(
    std::shared_ptr<const ClipGestureHost> host, ZoomBlock zoom, std::optional<Edge> edge)
    : m_host(std::move(host))
    , m_zoom(std::move(zoom))
    , m_edge(edge)
{
}

void ZoomBlockGesture::setZoomPreview(TimelinePanelModel& model, const QUuid& id, const ZoomGeometry& geometry)
{
    QHash<QUuid, ZoomGeometry>& preview = model.state().zoomPreview;
    if (const auto found = preview.constFind(id); found != preview.cend() && *found == geometry)
        return;
    preview.insert(id, geometry);
    model.requestRepaint(kZoomGestureLane);
}

bool ZoomBlockGesture::laneLocked() const
{
    const VelotrineProject* project = m_host->model.project();
    return ClipLaneTargeting::isLaneLocked(project ? &project->timeline : nullptr, kZoomGestureLane);
}

void ZoomBlockGesture::change(const TimelinePointer& pointer)
{
    if (!std::exchange(m_pressed, true))
        m_pressLaneX = m_host->laneX(pointer) - pointer.translation.x();
    if (m_edge)
        changeEdge(pointer);
    else
        changeBody(pointer);
}

void ZoomBlockGesture::changeEdge(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ZoomDragBuffer& buffer = state.zoomDragBuffer;
    if (!buffer.edgeID) {
        if (buffer.isMoveActive || laneLocked() || pointerTravel(pointer) < TimelinePanelMetrics::kDragEngage)
            return;
        TimelineSelection::ensureZoomSelected(model, m_zoom);
        m_span = ZoomBlockLayout::pictureSpanOf(model.project());
        const ZoomBlock* stored = storedZoomBlock(model.project(), m_zoom.id);
        const ZoomGeometry origin = ZoomBlockLayout::resolvedZoom(stored ? *stored : m_zoom, state, m_span);
        buffer.reset();
        buffer.edgeID = m_zoom.id;
        buffer.edge = *m_edge;
        buffer.edgeOrigin = origin;
        state.dragSession = DragSession { DragSession::ZoomEdge { m_zoom.id, *m_edge, origin } };
        m_host->setCursor(Qt::SizeHorCursor);
    }
    if (buffer.edgeID != m_zoom.id || buffer.edge != m_edge || !buffer.edgeOrigin)
        return;
    const ZoomGeometry origin = *buffer.edgeOrigin;
    const double dt = zoomGestureSeconds(pointer.translation.x(), model.session().state().timelineZoom);
    const bool leading = *m_edge == Edge::leading;
    double start = leading ? origin.start + dt : origin.start;
    double end = leading ? origin.end : origin.end + dt;
    if (model.settings().snapEnabled()) {
        double& moved = leading ? start : end;
        moved = model.snapEdgeTime(moved).time;
    }
    const MediaRange clamped = ZoomLayout::clampRange(MediaRange { MediaTime(start), MediaTime(end) }, m_zoom.id,
        zoomGestureBlocks(model.project()), {}, model.zoomClampEnd(),
        leading ? ZoomLayout::ResizeMode::leading : ZoomLayout::ResizeMode::trailing);
    setZoomPreview(model, m_zoom.id, ZoomGeometry { clamped.start.seconds, clamped.end.seconds });
}

void ZoomBlockGesture::changeBody(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ZoomDragBuffer& buffer = state.zoomDragBuffer;
    if (buffer.edgeID)
        return;
    const double distance = pointerTravel(pointer);
    if (!buffer.isMoveActive) {
        // Alt counts only until a move engages; a marquee once begun stays one.
        const bool marqueeRuns
            = state.dragSession && std::holds_alternative<DragSession::Marquee>(state.dragSession->kind);
        const bool alt = m_host->modifiers(pointer) & Qt::AltModifier;
        if (marqueeRuns || alt) {
            if (alt && distance >= TimelinePanelMetrics::kDragEngage)
                updateMarquee(pointer);
            return;
        }
        if (laneLocked() || distance < TimelinePanelMetrics::kDragEngage)
            return;
        beginMove();
        if (!buffer.isMoveActive)
            return;
    }
    updateMove(pointer);
}

void ZoomBlockGesture::updateMarquee(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const std::optional<MarqueeSession> before = state.marquee;
    const QList<TimelineLane> lanes = model.lanes();
    const int k = std::max<int>(int(lanes.indexOf(kZoomGestureLane)), 0);
    if (!state.marquee) {
        const bool additive = m_host->modifiers(pointer) & Qt::ControlModifier;
        state.marquee = MarqueeSession { k, k, m_pressLaneX, m_host->laneX(pointer), additive };
        state.dragSession = DragSession { DragSession::Marquee { TrackKind::zoomPan, additive } };
    } else {
        state.marquee->currentX = m_host->laneX(pointer);
        state.marquee->currentTrackIndex = ClipLaneTargeting::laneIndex(lanes, pointer.translation.y(), k, false);
    }
    LaneBackgroundGesture::applyMarqueeSelection(model);
    if (state.marquee != before)
        model.requestRepaint();
}

void ZoomBlockGesture::beginMove()
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    TimelineSelection::ensureZoomSelected(model, m_zoom);
    m_span = ZoomBlockLayout::pictureSpanOf(model.project());
    const QSet<QUuid>& selected = model.session().selection().zoomIDs();
    ZoomDragBuffer& buffer = state.zoomDragBuffer;
    QHash<QUuid, ZoomGeometry> origins;
    QList<QUuid> ids;
    // In document order, so the report is stable.
    if (const VelotrineProject* project = model.project())
        for (const ZoomBlock& zoom : project->timeline.zooms)
            if (selected.contains(zoom.id) && !origins.contains(zoom.id)) {
                ids.append(zoom.id);
                origins.insert(zoom.id, ZoomBlockLayout::resolvedZoom(zoom, state, m_span));
            }
    buffer.reset();
    if (ids.isEmpty())
        return;
    buffer.ids = ids;
    buffer.origins = origins;
    buffer.isMoveActive = true;
    state.dragSession = DragSession { DragSession::ZoomMove { ids, origins } };
    m_host->setCursor(Qt::ClosedHandCursor);
}

void ZoomBlockGesture::updateMove(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const ZoomDragBuffer& buffer = state.zoomDragBuffer;
    const double minStart = earliestStart(buffer.origins).value_or(0);
    const double maxEnd = latestEnd(buffer.origins).value_or(minStart);
    const double span = std::max(maxEnd - minStart, ZoomLayout::kMinimumBlockSeconds);
    const double candidate
        = minStart + zoomGestureSeconds(pointer.translation.x(), model.session().state().timelineZoom);
    const QList<ZoomBlock> zooms = zoomGestureBlocks(model.project());
    const std::optional<double> clampEnd = model.zoomClampEnd();
    if (buffer.ids.size() == 1 && buffer.ids.first() == m_zoom.id) {
        const double snapped = model.settings().snapEnabled()
            ? TimelineSnapping::snapTimelineTime(model, candidate, span, {}, std::nullopt).time
            : candidate;
        const MediaRange clamped = ZoomLayout::clampRange(MediaRange { MediaTime(snapped), MediaTime(snapped + span) },
            m_zoom.id, zooms, {}, clampEnd, ZoomLayout::ResizeMode::move);
        setZoomPreview(model, m_zoom.id, ZoomGeometry { clamped.start.seconds, clamped.end.seconds });
    } else {
        // The group keeps its spacing, between the blocks around where it started.
        const ZoomBlock* before = nullptr;
        const ZoomBlock* after = nullptr;
        for (const ZoomBlock& zoom : zooms) {
            if (buffer.ids.contains(zoom.id))
                continue;
            const double s = zoom.range.start.seconds;
            const double e = zoom.range.end.seconds;
            if (e <= minStart + ZoomLayout::kEdgeToleranceSeconds && (!before || e > before->range.end.seconds))
                before = &zoom;
            if (s >= maxEnd - ZoomLayout::kEdgeToleranceSeconds && (!after || s < after->range.start.seconds))
                after = &zoom;
        }
        const double lower = before ? before->range.end.seconds + ZoomLayout::kSpacingSeconds : 0;
        double start = std::max(candidate, lower);
        if (after)
            start = std::min(start, std::max(lower, after->range.start.seconds - ZoomLayout::kSpacingSeconds - span));
        if (clampEnd)
            start = std::min(start, std::max(*clampEnd - span, 0.0));
        const double delta = start - minStart;
        for (const QUuid& id : buffer.ids)
            if (const auto origin = buffer.origins.constFind(id); origin != buffer.origins.cend())
                setZoomPreview(model, id, ZoomGeometry { origin->start + delta, origin->end + delta });
    }
    double contentTime = m_zoom.range.start.seconds;
    if (const auto live = state.zoomPreview.constFind(m_zoom.id); live != state.zoomPreview.cend())
        contentTime = live->start;
    else if (const auto origin = buffer.origins.constFind(m_zoom.id); origin != buffer.origins.cend())
        contentTime = origin->start;
    model.autoScrollDuringItemDrag(m_host->laneX(pointer), contentTime);
}

void ZoomBlockGesture::end(const TimelinePointer& pointer)
{
    m_pressed = false;
    if (m_edge)
        endEdge(pointer);
    else
        endBody(pointer);
}

void ZoomBlockGesture::endEdge(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const ZoomDragBuffer& buffer = state.zoomDragBuffer;
    if (!buffer.edgeID || pointerTravel(pointer) < TimelinePanelMetrics::kClickSlop) {
        finishDrag();
        TimelineSelection::selectZoom(model, m_zoom);
        return;
    }
    if (*buffer.edgeID == m_zoom.id)
        if (const auto live = state.zoomPreview.constFind(m_zoom.id); live != state.zoomPreview.cend())
            if (const ZoomBlock* stored = storedZoomBlock(model.project(), m_zoom.id)) {
                ZoomBlock changed = *stored;
                changed.range = MediaRange { MediaTime(live->start), MediaTime(live->end) };
                emit model.events().zoomsModified(QList<ZoomBlock> { changed });
            }
    finishDrag();
}

void ZoomBlockGesture::endBody(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const ZoomDragBuffer& buffer = state.zoomDragBuffer;
    if (state.dragSession && std::holds_alternative<DragSession::Marquee>(state.dragSession->kind)
        && !buffer.isMoveActive) {
        LaneBackgroundGesture::applyMarqueeSelection(model);
        LaneBackgroundGesture::endMarquee(model);
        return;
    }
    if (buffer.edgeID)
        return;
    if (buffer.isMoveActive && pointerTravel(pointer) >= TimelinePanelMetrics::kClickSlop) {
        QList<ZoomBlock> changed;
        for (const QUuid& id : buffer.ids) {
            const auto live = state.zoomPreview.constFind(id);
            const ZoomBlock* stored = storedZoomBlock(model.project(), id);
            if (live == state.zoomPreview.cend() || !stored)
                continue;
            ZoomBlock block = *stored;
            block.range = MediaRange { MediaTime(live->start), MediaTime(live->end) };
            changed.append(block);
        }
        if (!changed.isEmpty())
            emit model.events().zoomsModified(changed);
        finishDrag();
        return;
    }
    finishDrag();
    TimelineSelection::selectZoom(model, m_zoom);
}

void ZoomBlockGesture::finishDrag()
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ZoomDragBuffer& buffer = state.zoomDragBuffer;
    bool removed = state.zoomPreview.remove(m_zoom.id) > 0;
    for (const QUuid& id : std::as_const(buffer.ids))
        removed = state.zoomPreview.remove(id) > 0 || removed;
    if (buffer.edgeID)
        removed = state.zoomPreview.remove(*buffer.edgeID) > 0 || removed;
    buffer.reset();
    if (state.dragSession
        && (std::holds_alternative<DragSession::ZoomEdge>(state.dragSession->kind)
            || std::holds_alternative<DragSession::ZoomMove>(state.dragSession->kind)))
        state.dragSession.reset();
    m_span.reset();
    m_host->setCursor(Qt::ArrowCursor);
    if (removed)
        model.requestRepaint(kZoomGestureLane);
}

void ZoomBlockGesture::cancel()
{
    m_pressed = false;
    finishDrag();
    LaneBackgroundGesture::endMarquee(m_host->model);
}

} // namespace velotrine
