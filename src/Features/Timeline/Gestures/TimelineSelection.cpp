#include "Features/Timeline/Gestures/TimelineSelection.h"

#include "Core/Models/ClipLink.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelineEarliestMember.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>

namespace velotrine::TimelineSelection {

namespace {

// Positions sorted by start; equal starts keep their stored order.
template <typename Item, typename Start> QList<QUuid> selectionByStart(const QList<Item>& items, Start start)
{
    QList<const Item*> sorted;
    for (const Item& item : items)
        sorted.append(&item);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Item* a, const Item* b) { return start(*a) < start(*b); });
    QList<QUuid> out;
    out.reserve(sorted.size());
    for (const Item* item : sorted)
        out.append(item->id);
    return out;
}

// The ids from `anchor` to `clicked` of `ordered`, both included; none when either is missing.
std::optional<QSet<QUuid>> selectionRange(const QList<QUuid>& ordered, const QUuid& anchor, const QUuid& clicked)
{
    const qsizetype a = ordered.indexOf(anchor);
    const qsizetype c = ordered.indexOf(clicked);
    if (a < 0 || c < 0)
        return std::nullopt;
    QSet<QUuid> out;
    for (qsizetype i = std::min(a, c); i <= std::max(a, c); ++i)
        out.insert(ordered[i]);
    return out;
}

} // namespace

void selectClip(TimelinePanelModel& model, const TimelineClip& clip)
{
    TimelinePanelState& state = model.state();
    const VelotrineProject* project = model.project();
    const Qt::KeyboardModifiers modifiers = model.keyboardModifiers();
    model.clearClipDragChrome();
    model.session().changeSelection([&](EditorSelection& s) {
        s.selectKeyframes({});
        s.selectKeyEvents({});
        s.focusKeyEvent(std::nullopt);
        s.selectKeyDisplay(false);

        if (modifiers & Qt::ControlModifier) {
            QSet<QUuid> selected = s.clipIDs();
            if (selected.remove(clip.id)) {
                s.selectClips(selected);
                if (s.focusedClipID() == clip.id)
                    s.focusClip(
                        project ? TimelineEarliestMember::clip(selected, project->timeline.clips) : std::nullopt);
            } else {
                selected.insert(clip.id);
                s.selectClips(selected);
                s.focusClip(clip.id);
                state.selectionAnchorClip = clip.id;
            }
        } else if ((modifiers & Qt::ShiftModifier) && state.selectionAnchorClip && project) {
            QList<TimelineClip> lane;
            for (const TimelineClip& each : project->timeline.clips)
                if (each.track == clip.track && each.layerIndex == clip.layerIndex)
                    lane.append(each);
            const QList<QUuid> ordered
                = selectionByStart(lane, [](const TimelineClip& each) { return each.start.seconds; });
            if (const std::optional<QSet<QUuid>> range = selectionRange(ordered, *state.selectionAnchorClip, clip.id)) {
                s.selectClips(*range);
                s.focusClip(clip.id);
            } else {
                s.selectClips({ clip.id });
                s.focusClip(clip.id);
                state.selectionAnchorClip = clip.id;
            }
        } else {
            QSet<QUuid> ids { clip.id };
            if (project)
                ids = ClipLink::expandWithLinked(ids, project->timeline.clips);
            s.selectClips(ids);
            s.focusClip(clip.id);
            state.selectionAnchorClip = clip.id;
        }
        s.selectZooms({});
        s.focusZoom(std::nullopt);
    });
    model.requestRepaint();
}

void selectZoom(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    TimelinePanelState& state = model.state();
    const VelotrineProject* project = model.project();
    const Qt::KeyboardModifiers modifiers = model.keyboardModifiers();
    model.session().changeSelection([&](EditorSelection& s) {
        s.selectKeyEvents({});
        s.focusKeyEvent(std::nullopt);
        s.selectKeyDisplay(false);

        auto selectAlone = [&] {
            s.selectZooms({ zoom.id });
            s.focusZoom(zoom.id);
            state.selectionAnchorZoom = zoom.id;
        };
        if (modifiers & Qt::ControlModifier) {
            QSet<QUuid> selected = s.zoomIDs();
            if (selected.remove(zoom.id)) {
                s.selectZooms(selected);
                if (s.focusedZoomID() == zoom.id)
                    s.focusZoom(
                        project ? TimelineEarliestMember::zoom(selected, project->timeline.zooms) : std::nullopt);
            } else {
                selected.insert(zoom.id);
                s.selectZooms(selected);
                s.focusZoom(zoom.id);
                state.selectionAnchorZoom = zoom.id;
            }
        } else if ((modifiers & Qt::ShiftModifier) && state.selectionAnchorZoom && project) {
            const QList<QUuid> ordered = selectionByStart(
                project->timeline.zooms, [](const ZoomBlock& each) { return each.range.start.seconds; });
            if (const std::optional<QSet<QUuid>> range = selectionRange(ordered, *state.selectionAnchorZoom, zoom.id)) {
                s.selectZooms(*range);
                s.focusZoom(zoom.id);
            } else {
                selectAlone();
            }
        } else {
            selectAlone();
        }
        s.selectClips({});
        s.focusClip(std::nullopt);
    });
    model.requestRepaint();
}

void ensureClipSelected(TimelinePanelModel& model, const TimelineClip& clip)
{
    emit model.events().editSurfaceFocused();
    if (model.session().selection().clipIDs().contains(clip.id))
        return;
    model.state().selectionAnchorClip = clip.id;
    model.session().changeSelection([&](EditorSelection& s) {
        s.selectClips({ clip.id });
        s.focusClip(clip.id);
        s.selectZooms({});
        s.focusZoom(std::nullopt);
    });
}

void ensureZoomSelected(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    if (model.session().selection().zoomIDs().contains(zoom.id))
        return;
    model.state().selectionAnchorZoom = zoom.id;
    model.session().changeSelection([&](EditorSelection& s) {
        s.selectZooms({ zoom.id });
        s.focusZoom(zoom.id);
        s.selectClips({});
        s.focusClip(std::nullopt);
    });
}

} // namespace velotrine::TimelineSelection
