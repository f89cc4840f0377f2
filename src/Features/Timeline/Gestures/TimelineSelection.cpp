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
    model.session().changeSelection([&](EditorSelection& b) {
        b.selectKeyframes({});
        b.selectKeyEvents({});
        b.focusKeyEvent(std::nullopt);
        b.selectKeyDisplay(false);

        if (modifiers & Qt::ControlModifier) {
            QSet<QUuid> selected = b.clipIDs();
            if (selected.remove(clip.id)) {
                b.selectClips(selected);
                if (b.focusedClipID() == clip.id)
                    b.focusClip(
                        project ? TimelineEarliestMember::clip(selected, project->timeline.clips) : std::nullopt);
            } else {
                selected.insert(clip.id);
                b.selectClips(selected);
                b.focusClip(clip.id);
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
                b.selectClips(*range);
                b.focusClip(clip.id);
            } else {
                b.selectClips({ clip.id });
                b.focusClip(clip.id);
                state.selectionAnchorClip = clip.id;
            }
        } else {
            QSet<QUuid> ids { clip.id };
            if (project)
                ids = ClipLink::expandWithLinked(ids, project->timeline.clips);
            b.selectClips(ids);
            b.focusClip(clip.id);
            state.selectionAnchorClip = clip.id;
        }
        b.selectZooms({});
        b.focusZoom(std::nullopt);
    });
    model.requestRepaint();
}

void selectZoom(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    TimelinePanelState& state = model.state();
    const VelotrineProject* project = model.project();
    const Qt::KeyboardModifiers modifiers = model.keyboardModifiers();
    model.session().changeSelection([&](EditorSelection& b) {
        b.selectKeyEvents({});
        b.focusKeyEvent(std::nullopt);
        b.selectKeyDisplay(false);

        auto selectAlone = [&] {
            b.selectZooms({ zoom.id });
            b.focusZoom(zoom.id);
            state.selectionAnchorZoom = zoom.id;
        };
        if (modifiers & Qt::ControlModifier) {
            QSet<QUuid> selected = b.zoomIDs();
            if (selected.remove(zoom.id)) {
                b.selectZooms(selected);
                if (b.focusedZoomID() == zoom.id)
                    b.focusZoom(
                        project ? TimelineEarliestMember::zoom(selected, project->timeline.zooms) : std::nullopt);
            } else {
                selected.insert(zoom.id);
                b.selectZooms(selected);
                b.focusZoom(zoom.id);
                state.selectionAnchorZoom = zoom.id;
            }
        } else if ((modifiers & Qt::ShiftModifier) && state.selectionAnchorZoom && project) {
            const QList<QUuid> ordered = selectionByStart(
                project->timeline.zooms, [](const ZoomBlock& each) { return each.range.start.seconds; });
            if (const std::optional<QSet<QUuid>> range = selectionRange(ordered, *state.selectionAnchorZoom, zoom.id)) {
                b.selectZooms(*range);
                b.focusZoom(zoom.id);
            } else {
                selectAlone();
            }
        } else {
            selectAlone();
        }
        b.selectClips({});
        b.focusClip(std::nullopt);
    });
    model.requestRepaint();
}

void ensureClipSelected(TimelinePanelModel& model, const TimelineClip& clip)
{
    emit model.events().editSurfaceFocused();
    if (model.session().selection().clipIDs().contains(clip.id))
        return;
    model.state().selectionAnchorClip = clip.id;
    model.session().changeSelection([&](EditorSelection& b) {
        b.selectClips({ clip.id });
        b.focusClip(clip.id);
        b.selectZooms({});
        b.focusZoom(std::nullopt);
    });
}

void ensureZoomSelected(TimelinePanelModel& model, const ZoomBlock& zoom)
{
    if (model.session().selection().zoomIDs().contains(zoom.id))
        return;
    model.state().selectionAnchorZoom = zoom.id;
    model.session().changeSelection([&](EditorSelection& b) {
        b.selectZooms({ zoom.id });
        b.focusZoom(zoom.id);
        b.selectClips({});
        b.focusClip(std::nullopt);
    });
}

} // namespace velotrine::TimelineSelection
