#include "Features/Timeline/Gestures/ClipEdgeGesture.h"

#include "Core/EditorSettingsStore.h"

#include "Core/Commands/BatchTrimClipsCommand.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Gestures/ClipLaneTargeting.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

ClipEdgeGesture::ClipEdgeGesture(std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID, Edge edge)
    : m_host(std::move(host))
    , m_clipID(clipID)
    , m_edge(edge)
{
}

void ClipEdgeGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    if (!std::exchange(m_pressed, true))
        emit model.events().editSurfaceFocused();
    ClipMoveBuffer& buffer = model.state().clipMoveBuffer;
    if (!buffer.edgeID) {
        if (pointerTravel(pointer) < TimelinePanelMetrics::kDragEngage || !begin())
            return;
    }
    update(pointer.translation.x(), m_host->laneX(pointer));
}

bool ClipEdgeGesture::begin()
{
    TimelinePanelModel& model = m_host->model;
    const VelotrineProject* project = model.project();
    const TimelineDocument* timeline = project ? &project->timeline : nullptr;
    const TimelineClip* pressed = gestureClip(project, m_clipID);
    if (!pressed || ClipLaneTargeting::isLaneLocked(timeline, pressed->lane()))
        return false;
    TimelineSelection::ensureClipSelected(model, *pressed);
    const QSet<QUuid>& selected = model.session().selection().clipIDs();
    const bool together = selected.size() >= 2 && selected.contains(m_clipID);
    QSet<QUuid> trimmedIDs = together ? selected : QSet<QUuid> { m_clipID };
    // With main linkage a main picture's edge takes the take's own picture and sound that
    // share both its edges (webcam, microphone, system audio, clicks) along.
    const EditorSettingsStore& settings = model.settings();
    if (settings.mainLinkageEnabled()) {
        const QSet<QUuid> linked = MainLinkage::expandWithMainLinkage(
            trimmedIDs, project->timeline.clips, true, settings.mainLinkageTracks());
        for (const TimelineClip& clip : project->timeline.clips)
            if (linked.contains(clip.id) && isCaptureCompanionTrack(clip.track))
                trimmedIDs.insert(clip.id);
    }
    const bool several = trimmedIDs.size() >= 2;
    TimelinePanelState& state = model.state();
    QHash<QUuid, ClipGeometry> origins;
    for (const TimelineClip& clip : project->timeline.clips) {
        const bool trimmed = several
            ? trimmedIDs.contains(clip.id) && !ClipLaneTargeting::isLaneLocked(timeline, clip.lane())
            : clip.id == m_clipID;
        if (trimmed)
            origins.insert(
                clip.id, state.clipPreview.value(clip.id, ClipGeometry { clip.start.seconds, clip.duration.seconds }));
    }
    if (!origins.contains(m_clipID))
        return false;
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    buffer.beginEdge(m_clipID, m_edge, origins);
    // Document order, so the reports and the previews follow the timeline.
    buffer.edgeIDs.clear();
    for (const TimelineClip& clip : project->timeline.clips)
        if (origins.contains(clip.id))
            buffer.edgeIDs.append(clip.id);
    state.dragSession = DragSession { DragSession::ClipEdge { m_clipID, m_edge, origins.value(m_clipID) } };
    m_host->setCursor(Qt::SizeHorCursor);
    return true;
}

void ClipEdgeGesture::update(double dx, double pointerLaneX)
{
    using TimelinePanelMetrics::kMinClipDuration;
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    if (buffer.edgeID != m_clipID || buffer.edge != m_edge || !buffer.edgeOrigin)
        return;
    const double s0 = buffer.edgeOrigin->start;
    const double d0 = buffer.edgeOrigin->duration;
    const double dt = TimelineTimeScale::secondsForPoints(dx, model.session().state().timelineZoom);
    const double origin = model.inputs().timeOrigin;
    const QSet<QUuid> excluding(buffer.edgeIDs.cbegin(), buffer.edgeIDs.cend());
    QHash<QUuid, ClipGeometry> previews;
    double reference = 0;
    if (m_edge == Edge::trailing) {
        double end = s0 + std::max(kMinClipDuration, d0 + dt);
        if (model.settings().snapEnabled()) {
            const TimelineEdgeSnapping::Result snapped = model.snapEdgeTime(end, excluding, buffer.stickySnapEdge);
            end = snapped.time;
            buffer.stickySnapEdge = snapped.sticky;
        }
        double change = std::max(kMinClipDuration, end - s0) - d0;
        if (model.inputs().scopedDuration) {
            // Every trimmed clip keeps inside the group, not only the pressed one.
            const double groupEnd = origin + model.duration();
            for (auto it = buffer.edgeOrigins.cbegin(); it != buffer.edgeOrigins.cend(); ++it)
                change = std::min(change, groupEnd - (it->start + it->duration));
        }
        for (auto it = buffer.edgeOrigins.cbegin(); it != buffer.edgeOrigins.cend(); ++it)
            previews.insert(it.key(), ClipGeometry { it->start, std::max(kMinClipDuration, it->duration + change) });
        reference = s0 + std::max(kMinClipDuration, d0 + change);
    } else {
        const double latest = s0 + d0 - kMinClipDuration;
        double start = std::min(latest, std::max(origin, s0 + dt));
        if (model.settings().snapEnabled()) {
            const TimelineEdgeSnapping::Result snapped = model.snapEdgeTime(start, excluding, buffer.stickySnapEdge);
            buffer.stickySnapEdge = snapped.sticky;
            start = std::min(latest, std::max(origin, snapped.time));
        }
        const double shift = start - s0;
        for (auto it = buffer.edgeOrigins.cbegin(); it != buffer.edgeOrigins.cend(); ++it) {
            const double e = it->start + it->duration;
            const double si = std::min(e - kMinClipDuration, std::max(origin, it->start + shift));
            previews.insert(it.key(), ClipGeometry { si, e - si });
        }
        reference = start;
    }
    bool changed = false;
    for (auto it = previews.cbegin(); it != previews.cend(); ++it) {
        const auto current = state.clipPreview.constFind(it.key());
        if (current == state.clipPreview.cend() || *current != *it) {
            state.clipPreview.insert(it.key(), *it);
            changed = true;
        }
    }
    if (changed) {
        QSet<TimelineLane> rows;
        if (const VelotrineProject* project = model.project())
            for (const TimelineClip& clip : project->timeline.clips)
                if (previews.contains(clip.id))
                    rows.insert(clip.lane());
        for (const TimelineLane& lane : std::as_const(rows))
            model.requestRepaint(lane);
    }
    model.autoScrollDuringItemDrag(pointerLaneX, reference);
}

void ClipEdgeGesture::end(const TimelinePointer& pointer)
{
    m_pressed = false;
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    if (!buffer.edgeID || pointerTravel(pointer) < TimelinePanelMetrics::kClickSlop) {
        clearTrimPreviews();
        m_host->setCursor(Qt::ArrowCursor);
        if (const TimelineClip* clip = gestureClip(model.project(), m_clipID))
            TimelineSelection::selectClip(model, *clip);
        return;
    }
    QList<BatchTrimClipsCommand::Item> items;
    // A clip held at its bound the whole time has nothing to report.
    for (const QUuid& id : std::as_const(buffer.edgeIDs))
        if (const auto p = state.clipPreview.constFind(id);
            p != state.clipPreview.cend() && buffer.edgeOrigins.value(id) != *p)
            items.append({ id, MediaTime(p->start), MediaTime(p->duration) });
    if (!items.isEmpty())
        emit model.events().clipsTrimmed(items);
    clearTrimPreviews();
    m_host->setCursor(Qt::ArrowCursor);
}

void ClipEdgeGesture::clearTrimPreviews()
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    bool removed = false;
    for (const QUuid& id : std::as_const(buffer.edgeIDs))
        removed |= state.clipPreview.remove(id) > 0;
    buffer.reset();
    if (state.dragSession && std::holds_alternative<DragSession::ClipEdge>(state.dragSession->kind))
        state.dragSession.reset();
    if (removed)
        model.requestRepaint();
}

void ClipEdgeGesture::cancel()
{
    m_pressed = false;
    clearTrimPreviews();
    m_host->setCursor(Qt::ArrowCursor);
}

} // namespace velotrine
