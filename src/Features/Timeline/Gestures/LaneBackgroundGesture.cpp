#include "Features/Timeline/Gestures/LaneBackgroundGesture.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Gestures/ClipLaneTargeting.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

double laneBackgroundDistance(const TimelinePointer& pointer)
{
    return std::hypot(pointer.translation.x(), pointer.translation.y());
}

// A kind's selection after the marquee's hits: added to, or replaced by them.
QSet<QUuid> marqueeKeep(QSet<QUuid> selected, const QList<QUuid>& hits, bool additive)
{
    if (!additive)
        selected.clear();
    for (const QUuid& id : hits)
        selected.insert(id);
    return selected;
}

std::optional<QUuid> marqueeFocus(const QList<QUuid>& hits, const QSet<QUuid>& selected, std::optional<QUuid> focused)
{
    if (!hits.isEmpty())
        return hits.first();
    return selected.isEmpty() ? std::nullopt : focused;
}

} // namespace

LaneBackgroundGesture::LaneBackgroundGesture(std::shared_ptr<const ClipGestureHost> host)
    : m_host(std::move(host))
{
}

void LaneBackgroundGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    const TimelinePaintContext context = m_host->context();
    if (!m_press) {
        const QPointF lane = context.laneForPane(pointer.pane - pointer.translation);
        Press press { lane.x(), lane.y(), std::nullopt };
        if (context.layout)
            if (const std::optional<int> row = context.layout->rowAt(lane.y()))
                press.lane = context.layout->rows[std::size_t(*row)].lane;
        m_press = press;
    }
    if (laneBackgroundDistance(pointer) < TimelinePanelMetrics::kDragEngage)
        return;
    const QList<TimelineLane> lanes = model.lanes();
    if (lanes.isEmpty())
        return;
    TimelinePanelState& state = model.state();
    const std::optional<MarqueeSession> before = state.marquee;
    const QPointF now = context.laneForPane(pointer.pane);
    const int k = m_press->lane ? std::max<int>(int(lanes.indexOf(*m_press->lane)), 0) : 0;
    if (!state.marquee) {
        int start = k;
        if (!m_press->lane)
            start = std::clamp(
                context.layout ? context.layout->laneIndex(m_press->laneY).value_or(0) : 0, 0, int(lanes.size()) - 1);
        const bool additive = m_host->modifiers(pointer) & Qt::ControlModifier;
        state.marquee = MarqueeSession { start, start, m_press->laneX, now.x(), additive };
        state.dragSession = DragSession { DragSession::Marquee { lanes[start].track, additive } };
        m_ownsMarquee = true;
    } else {
        state.marquee->currentX = now.x();
        if (m_press->lane)
            state.marquee->currentTrackIndex = ClipLaneTargeting::laneIndex(lanes, pointer.translation.y(), k, false);
        else if (context.layout)
            state.marquee->currentTrackIndex
                = std::clamp(context.layout->laneIndex(now.y()).value_or(0), 0, int(lanes.size()) - 1);
    }
    applyMarqueeSelection(model);
    // A selection change repaints through the session's signal; only the band itself is asked for here.
    if (state.marquee != before)
        model.requestRepaint();
}

void LaneBackgroundGesture::end(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    if (laneBackgroundDistance(pointer) >= TimelinePanelMetrics::kDragEngage)
        applyMarqueeSelection(model);
    else
        click(pointer);
    endMarquee(model);
    m_press.reset();
    m_ownsMarquee = false;
}

void LaneBackgroundGesture::click(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    const TimelinePanelState& state = model.state();
    // A click that ends another drag's press is no request to clear; this press's own marquee
    // brought back near its start is a click.
    if ((state.dragSession && !m_ownsMarquee) || state.clipMoveBuffer.isActive || state.zoomDragBuffer.edgeID
        || state.zoomDragBuffer.isMoveActive)
        return;
    const bool keep = m_host->modifiers(pointer) & Qt::ShiftModifier;
    const std::optional<TimelineLane> lane = m_press ? m_press->lane : std::nullopt;
    const VelotrineProject* project = model.project();
    if (lane && lane->track == TrackKind::markers) {
        emit model.events().actionTriggered(EditorActionID::addMarkerAtPlayhead);
        return;
    }
    if (lane && lane->track == TrackKind::zoomPan) {
        const double t = model.resolvedPlayhead(model.globalSeconds(m_host->laneX(pointer)));
        bool nearBlock = false;
        if (project)
            for (const ZoomBlock& zoom : project->timeline.zooms)
                if (zoom.range.start.seconds - kZoomClickMarginSeconds <= t
                    && t < zoom.range.end.seconds + kZoomClickMarginSeconds) {
                    nearBlock = true;
                    break;
                }
        const bool locked = ClipLaneTargeting::isLaneLocked(
            project ? &project->timeline : nullptr, TimelineLane::of(TrackKind::zoomPan, 0));
        if (!nearBlock && !locked) {
            emit model.events().zoomAddRequested(t);
            return;
        }
    }
    if (!keep)
        model.clearSelection();
}

void LaneBackgroundGesture::cancel()
{
    endMarquee(m_host->model);
    m_press.reset();
    m_ownsMarquee = false;
}

void LaneBackgroundGesture::endMarquee(TimelinePanelModel& model)
{
    TimelinePanelState& state = model.state();
    const bool had = state.marquee.has_value();
    state.marquee.reset();
    if (state.dragSession && std::holds_alternative<DragSession::Marquee>(state.dragSession->kind))
        state.dragSession.reset();
    if (had)
        model.requestRepaint();
}

void LaneBackgroundGesture::applyMarqueeSelection(TimelinePanelModel& model)
{
    const TimelinePanelState& state = model.state();
    const VelotrineProject* project = model.project();
    if (!state.marquee || !project)
        return;
    const MarqueeSession& m = *state.marquee;
    const int span = std::abs(m.currentTrackIndex - m.startTrackIndex);
    const double width = std::abs(m.currentX - m.startX);
    const double threshold = std::max(0.35 * TimelinePanelMetrics::kDragEngage, 2.0);
    double t0 = 0;
    double t1 = 0;
    if (width > threshold) {
        t0 = model.globalSeconds(std::min(m.startX, m.currentX));
        t1 = model.globalSeconds(std::max(m.startX, m.currentX));
    } else if (span > 0) {
        const double middle = model.globalSeconds((m.startX + m.currentX) / 2);
        t0 = middle - 0.0005;
        t1 = middle + 0.0005;
    } else {
        return;
    }
    const QList<TimelineLane> lanes = model.lanes();
    bool zoomCovered = false;
    bool markersCovered = false;
    QSet<TimelineLane> covered;
    for (int i = std::min(m.startTrackIndex, m.currentTrackIndex);
         i <= std::max(m.startTrackIndex, m.currentTrackIndex); ++i) {
        if (i < 0 || i >= lanes.size())
            continue;
        const TimelineLane& lane = lanes[i];
        if (lane.track == TrackKind::zoomPan)
            zoomCovered = true;
        else if (lane.track == TrackKind::markers)
            markersCovered = true;
        else
            covered.insert(lane);
    }
    const TimelineDocument& timeline = project->timeline;
    QList<QUuid> clipHits;
    if (!covered.isEmpty())
        for (const TimelineClip& clip : timeline.clips)
            if (t0 <= clip.start.seconds + clip.duration.seconds && clip.start.seconds <= t1
                && covered.contains(clip.lane())) // stored lanes; previews are not consulted
                clipHits.append(clip.id);
    QList<QUuid> zoomHits;
    if (zoomCovered)
        for (const ZoomBlock& zoom : timeline.zooms)
            if (t0 <= zoom.range.end.seconds && zoom.range.start.seconds <= t1)
                zoomHits.append(zoom.id);
    QList<QUuid> markerHits;
    if (markersCovered)
        for (const TimelineMarker& marker : timeline.markers)
            if (t0 <= marker.endTime.value_or(marker.time).seconds && marker.time.seconds <= t1)
                markerHits.append(marker.id);

    model.session().changeSelection([&](EditorSelection& s) {
        const QSet<QUuid> clips = marqueeKeep(s.clipIDs(), clipHits, m.additive);
        const QSet<QUuid> zooms = marqueeKeep(s.zoomIDs(), zoomHits, m.additive);
        const QSet<QUuid> markers = marqueeKeep(s.markerIDs(), markerHits, m.additive);
        s.focusClip(marqueeFocus(clipHits, clips, s.focusedClipID()));
        s.focusZoom(marqueeFocus(zoomHits, zooms, s.focusedZoomID()));
        s.focusMarker(marqueeFocus(markerHits, markers, s.focusedMarkerID()));
        s.selectClips(clips);
        s.selectZooms(zooms);
        s.selectMarkers(markers);
    });
    TimelinePanelState& writable = model.state();
    if (!clipHits.isEmpty())
        writable.selectionAnchorClip = clipHits.first();
    if (!zoomHits.isEmpty())
        writable.selectionAnchorZoom = zoomHits.first();
}

} // namespace velotrine
