#include "Features/Timeline/Gestures/ClipBodyGesture.h"

#include "Core/EditorSettingsStore.h"

#include "Core/Models/ClipLink.h"
#include "Core/Models/MainLinkage.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Timeline/Gestures/ClipLaneTargeting.h"
#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Gestures/TimelineSnapping.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine {

ClipBodyGesture::ClipBodyGesture(std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID)
    : m_host(std::move(host))
    , m_clipID(clipID)
{
}

const TimelineClip* ClipBodyGesture::movingClip(const QUuid& id) const { return m_clips.value(id, nullptr); }

void ClipBodyGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    if (!std::exchange(m_pressed, true)) {
        // The press: the timeline becomes the edit surface, as any press on a block makes it.
        m_pressLaneX = m_host->laneX(pointer) - pointer.translation.x();
        emit model.events().editSurfaceFocused();
    }
    TimelinePanelState& state = model.state();
    if (state.clipMoveBuffer.edgeID)
        return;
    const double distance = pointerTravel(pointer);
    const bool marqueeRuns = state.dragSession && std::holds_alternative<DragSession::Marquee>(state.dragSession->kind);
    if (!state.clipMoveBuffer.isActive) {
        // Alt counts only until a move engages; a marquee once begun stays one.
        const bool alt = m_host->modifiers(pointer) & Qt::AltModifier;
        if (marqueeRuns || alt) {
            if (alt && distance >= TimelinePanelMetrics::kDragEngage)
                updateMarquee(pointer);
            return;
        }
        if (distance < TimelinePanelMetrics::kDragEngage)
            return;
        beginMove();
    }
    updateMove(pointer.translation.x(), pointer.translation.y(), m_host->laneX(pointer), m_host->modifiers(pointer));
}

void ClipBodyGesture::updateMarquee(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const std::optional<MarqueeSession> before = state.marquee;
    const QList<TimelineLane> lanes = model.lanes();
    const TimelineClip* clip = gestureClip(model.project(), m_clipID);
    const TimelineLane home = clip ? clip->lane() : TimelineLane {};
    const int k = std::max<int>(int(lanes.indexOf(home)), 0);
    if (!state.marquee) {
        const bool additive = m_host->modifiers(pointer) & Qt::ControlModifier;
        state.marquee = MarqueeSession { k, k, m_pressLaneX, m_host->laneX(pointer), additive };
        state.dragSession = DragSession { DragSession::Marquee { home.track, additive } };
    } else {
        state.marquee->currentX = m_host->laneX(pointer);
        state.marquee->currentTrackIndex = ClipLaneTargeting::laneIndex(lanes, pointer.translation.y(), k, false);
    }
    LaneBackgroundGesture::applyMarqueeSelection(model);
    if (state.marquee != before)
        model.requestRepaint();
}

void ClipBodyGesture::beginMove()
{
    TimelinePanelModel& model = m_host->model;
    const VelotrineProject* project = model.project();
    const TimelineDocument* timeline = project ? &project->timeline : nullptr;
    const TimelineClip* anchor = gestureClip(project, m_clipID);
    if (!anchor || ClipLaneTargeting::isLaneLocked(timeline, anchor->lane()))
        return;
    TimelineSelection::ensureClipSelected(model, *anchor);
    const EditorSettingsStore& settings = model.settings();
    QSet<QUuid> moving = ClipLink::expandWithLinked(model.session().selection().clipIDs(), project->timeline.clips);
    if (settings.mainLinkageEnabled())
        moving
            = MainLinkage::expandWithMainLinkage(moving, project->timeline.clips, true, settings.mainLinkageTracks());
    model.session().changeSelection([&moving](EditorSelection& s) { s.selectClips(moving); });

    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    buffer.reset();
    m_project = model.inputs().project;
    m_clips.clear();
    for (const TimelineClip& clip : m_project->timeline.clips) {
        if (!moving.contains(clip.id) || ClipLaneTargeting::isLaneLocked(timeline, clip.lane()))
            continue;
        buffer.ids.append(clip.id);
        buffer.origins.insert(
            clip.id, state.clipPreview.value(clip.id, ClipGeometry { clip.start.seconds, clip.duration.seconds }));
        buffer.homeLanes.insert(clip.id, clip.lane());
        m_clips.insert(clip.id, &clip);
    }
    if (buffer.ids.isEmpty()) {
        m_project.reset();
        m_clips.clear();
        return;
    }
    buffer.targetLanes = buffer.homeLanes;
    buffer.anchorID = m_clipID;
    buffer.isActive = true;
    state.dragSession
        = DragSession { DragSession::ClipMove { buffer.ids, buffer.origins, buffer.homeLanes, m_clipID } };
    state.dropTargetLane.reset();
    state.moveTargetLane.reset();
    m_host->setCursor(Qt::ClosedHandCursor);
}

void ClipBodyGesture::updateMove(double dx, double dy, double pointerLaneX, Qt::KeyboardModifiers modifiers)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    if (!buffer.isActive || !buffer.anchorID)
        return;
    const double origin = model.inputs().timeOrigin;
    double dt = TimelineTimeScale::secondsForPoints(dx, model.session().state().timelineZoom);
    const double lower = origin - earliestStart(buffer.origins).value_or(origin);
    double upper = std::numeric_limits<double>::max();
    if (model.inputs().scopedDuration)
        upper = std::max(lower, origin + model.duration() - latestEnd(buffer.origins).value_or(0));
    dt = std::clamp(dt, lower, upper);
    const auto anchorOrigin = buffer.origins.constFind(*buffer.anchorID);
    if (std::abs(dx) >= kSnapMinimumTravel && model.settings().snapEnabled() && anchorOrigin != buffer.origins.cend()) {
        const QSet<QUuid> excluding(buffer.ids.cbegin(), buffer.ids.cend());
        const TimelineSnapping::Result snapped = TimelineSnapping::snapTimelineTime(
            model, anchorOrigin->start + dt, anchorOrigin->duration, excluding, buffer.stickySnapStart);
        buffer.stickySnapStart = snapped.stickyStart;
        dt = std::clamp(snapped.time - anchorOrigin->start, lower, upper);
    }

    QHash<QUuid, ClipGeometry> preview = state.clipPreview;
    for (const QUuid& id : std::as_const(buffer.ids))
        if (const auto o = buffer.origins.constFind(id); o != buffer.origins.cend())
            preview.insert(id, ClipGeometry { o->start + dt, o->duration });

    QHash<QUuid, TimelineLane> targets = buffer.homeLanes;
    QHash<QUuid, TimelineLane> lanePreview = state.clipLanePreview;
    const auto anchorHome = buffer.homeLanes.constFind(*buffer.anchorID);
    const TimelineClip* anchor = movingClip(*buffer.anchorID);
    if (anchorHome != buffer.homeLanes.cend() && anchor) {
        const TimelineLane home = *anchorHome;
        const double deadZone = supportsMultipleLanes(home.track) ? kLayeredDeadZone : kSingleLaneDeadZone;
        TimelineLane destination = home;
        if (!(modifiers & Qt::ShiftModifier) && std::abs(dy) >= deadZone * ClipLaneTargeting::kLanePitch)
            destination = ClipLaneTargeting::destinationLane(
                *anchor, home, dy, model.lanes(), m_project ? &m_project->timeline : nullptr);
        const std::int64_t layerShift = destination.layerIndex - home.layerIndex;
        for (const QUuid& id : std::as_const(buffer.ids)) {
            const auto clipHome = buffer.homeLanes.constFind(id);
            const TimelineClip* clip = movingClip(id);
            if (clipHome == buffer.homeLanes.cend() || !clip)
                continue;
            TimelineLane candidate;
            if (destination.track != home.track)
                candidate = destination;
            else if (clipHome->track != home.track)
                candidate = *clipHome;
            else if (supportsMultipleLanes(home.track))
                candidate = TimelineLane { home.track, std::max<std::int64_t>(0, clipHome->layerIndex + layerShift) };
            else
                candidate = TimelineLane { home.track, 0 };
            const TimelineLane lane = ClipLaneTargeting::canRelocate(*clip, candidate) ? candidate : *clipHome;
            targets.insert(id, lane);
            lanePreview.insert(id, lane);
        }
    }

    const std::optional<TimelineLane> target
        = targets.contains(*buffer.anchorID) ? std::optional(targets.value(*buffer.anchorID)) : std::nullopt;
    const bool geometryChanged = preview != state.clipPreview;
    const bool lanesChanged = lanePreview != state.clipLanePreview;
    const bool targetChanged = target != state.moveTargetLane;
    QSet<TimelineLane> rows;
    if (geometryChanged || lanesChanged || targetChanged) {
        for (const TimelineLane& lane : std::as_const(buffer.homeLanes))
            rows.insert(lane);
        for (const TimelineLane& lane : std::as_const(targets))
            rows.insert(lane);
        for (const TimelineLane& lane : std::as_const(buffer.targetLanes))
            rows.insert(lane);
        if (state.moveTargetLane)
            rows.insert(*state.moveTargetLane);
    }
    if (geometryChanged)
        state.clipPreview = std::move(preview);
    if (lanesChanged)
        state.clipLanePreview = std::move(lanePreview);
    buffer.targetLanes = std::move(targets);
    state.moveTargetLane = target;
    if (lanesChanged)
        model.notifyLanePreviewsChanged();
    if (!rows.isEmpty()) {
        if (rows.size() > 6)
            model.requestRepaint();
        else
            for (const TimelineLane& lane : std::as_const(rows))
                model.requestRepaint(lane);
    }
    if (anchorOrigin != buffer.origins.cend())
        model.autoScrollDuringItemDrag(pointerLaneX, anchorOrigin->start + dt);
}

void ClipBodyGesture::end(const TimelinePointer& pointer)
{
    m_pressed = false;
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    if (state.dragSession && std::holds_alternative<DragSession::Marquee>(state.dragSession->kind)
        && !state.clipMoveBuffer.isActive) {
        LaneBackgroundGesture::applyMarqueeSelection(model);
        LaneBackgroundGesture::endMarquee(model);
        return;
    }
    endMove(pointerTravel(pointer));
    LaneBackgroundGesture::endMarquee(model);
}

void ClipBodyGesture::endMove(double distance)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    ClipMoveBuffer& buffer = state.clipMoveBuffer;
    bool changed = false;
    for (const QUuid& id : std::as_const(buffer.ids)) {
        const auto o = buffer.origins.constFind(id);
        if (o != buffer.origins.cend()) {
            const double start = state.clipPreview.value(id, *o).start;
            if (std::abs(start - o->start) > kUnchangedSeconds)
                changed = true;
        }
        if (const auto t = buffer.targetLanes.constFind(id); t != buffer.targetLanes.cend()) {
            const auto h = buffer.homeLanes.constFind(id);
            if (h == buffer.homeLanes.cend() || *h != *t)
                changed = true;
        }
    }
    if (buffer.isActive && (changed || distance >= TimelinePanelMetrics::kClickSlop)) {
        state.ignoreSelectionClearUntil = HostClock::now() + kIgnoreClearSeconds;
        QList<ClipMove> items;
        for (const QUuid& id : std::as_const(buffer.ids)) {
            const auto p = state.clipPreview.constFind(id);
            const auto o = buffer.origins.constFind(id);
            if (p == state.clipPreview.cend() && o == buffer.origins.cend())
                continue;
            ClipMove item;
            item.id = id;
            item.newStart = MediaTime(p != state.clipPreview.cend() ? p->start : o->start);
            std::optional<TimelineLane> target;
            if (const auto t = buffer.targetLanes.constFind(id); t != buffer.targetLanes.cend())
                target = *t;
            else if (const auto l = state.clipLanePreview.constFind(id); l != state.clipLanePreview.cend())
                target = *l;
            const auto h = buffer.homeLanes.constFind(id);
            if (h != buffer.homeLanes.cend() && !target)
                target = *h;
            if (h != buffer.homeLanes.cend()) {
                if (h->track != target->track) {
                    item.newTrack = target->track;
                    item.newLayerIndex = target->layerIndex;
                } else if (target->layerIndex != h->layerIndex) {
                    item.newLayerIndex = target->layerIndex;
                }
            } else if (target) {
                item.newTrack = target->track;
                item.newLayerIndex = target->layerIndex;
            }
            items.append(item);
        }
        if (!items.isEmpty())
            emit model.events().clipsMoved(items);
        dropMoveChrome();
        m_host->setCursor(Qt::ArrowCursor);
        return;
    }
    dropMoveChrome();
    m_host->setCursor(Qt::ArrowCursor);
    if (const TimelineClip* clip = gestureClip(model.project(), m_clipID))
        TimelineSelection::selectClip(model, *clip);
}

void ClipBodyGesture::dropMoveChrome()
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const bool hadLanes = !state.clipLanePreview.isEmpty() || state.clipMoveBuffer.isActive;
    const bool hadAny = hadLanes || !state.clipPreview.isEmpty() || state.moveTargetLane;
    if (state.dragSession && !std::holds_alternative<DragSession::Marquee>(state.dragSession->kind))
        state.dragSession.reset();
    state.clipPreview.clear();
    model.clearClipDragChrome();
    m_project.reset();
    m_clips.clear();
    if (hadLanes)
        model.notifyLanePreviewsChanged();
    if (hadAny)
        model.requestRepaint();
}

bool ClipBodyGesture::doubleClick(const TimelinePointer&)
{
    TimelinePanelModel& model = m_host->model;
    const TimelineClip* clip = gestureClip(model.project(), m_clipID);
    if (!clip || clip->kind != ClipKind::group || !model.events().offers(&TimelinePanelEvents::compoundOpenRequested))
        return false;
    emit model.events().compoundOpenRequested(m_clipID);
    return true;
}

void ClipBodyGesture::cancel()
{
    m_pressed = false;
    dropMoveChrome();
    LaneBackgroundGesture::endMarquee(m_host->model);
    m_host->setCursor(Qt::ArrowCursor);
}

} // namespace velotrine
