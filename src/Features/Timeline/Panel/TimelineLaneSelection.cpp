#include "Features/Timeline/Panel/TimelineLaneSelection.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelineEarliestMember.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QSet>

namespace velotrine {

namespace TimelineLaneSelection {

namespace {

QList<TrackKind> presentStackWithoutProject()
{
    return { TrackKind::captions, TrackKind::overlays, TrackKind::keyDisplay, TrackKind::images, TrackKind::camera,
        TrackKind::broll, TrackKind::screen };
}

} // namespace

void selectLane(TimelinePanelModel& model, const TimelineLane& lane)
{
    emit model.events().editSurfaceFocused();
    model.clearClipDragChrome();
    const VelotrineProject* project = model.project();
    QSet<QUuid> clips, zooms, keys;
    std::optional<QUuid> focusedClip, focusedZoom, focusedKey;
    if (project && lane.track == TrackKind::keyDisplay) {
        QList<TimelineClip> screenClips;
        for (const TimelineClip& clip : project->timeline.clips) {
            if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group)
                screenClips.append(clip);
        }
        const QList<InteractionTrack::MappedKeyChip> chips = project->interactions.mappedKeyChips(screenClips);
        for (const InteractionTrack::MappedKeyChip& chip : chips)
            keys.insert(chip.id);
        focusedKey = TimelineEarliestMember::keyChip(keys, chips);
    } else if (project && lane.track == TrackKind::zoomPan) {
        for (const ZoomBlock& zoom : project->timeline.zooms)
            zooms.insert(zoom.id);
        focusedZoom = TimelineEarliestMember::zoom(zooms, project->timeline.zooms);
    } else if (project) {
        for (const TimelineClip& clip : project->timeline.clips) {
            if (clip.track == lane.track && clip.layerIndex == lane.layerIndex)
                clips.insert(clip.id);
        }
        focusedClip = TimelineEarliestMember::clip(clips, project->timeline.clips);
    }
    model.session().changeSelection([&](EditorSelection& s) {
        const bool keySelection = !keys.isEmpty();
        s.selectClips(std::move(clips), focusedClip);
        s.selectZooms(std::move(zooms), focusedZoom);
        s.clearMarkers();
        s.selectKeyEvents(std::move(keys), focusedKey, keySelection);
    });
}

void commitVisualLaneReorder(TimelinePanelModel& model, const TimelineLane& lane, int finalIndex)
{
    const QList<TimelineLane> lanes = model.reorderableLanes();
    const qsizetype from = lanes.indexOf(lane);
    if (from < 0 || finalIndex < 0 || finalIndex >= lanes.size() || finalIndex == from)
        return;
    const TimelineLane target = lanes[finalIndex];
    if (target.track == lane.track && supportsMultipleLanes(lane.track)) {
        QList<TimelineLane> ofTrack;
        for (const TimelineLane& each : lanes) {
            if (each.track == lane.track)
                ofTrack.append(each);
        }
        const qsizetype f = ofTrack.indexOf(lane);
        const qsizetype t = ofTrack.indexOf(target);
        if (f < 0 || t < 0 || f == t)
            return;
        emit model.events().stackedLayerReordered(lane.track, lane.layerIndex, t);
        return;
    }
    const VelotrineProject* project = model.project();
    const QList<TrackKind> stack
        = project ? project->timeline.presentVisualStackTracks() : presentStackWithoutProject();
    const qsizetype a = stack.indexOf(lane.track);
    const qsizetype b = stack.indexOf(target.track);
    if (a < 0 || b < 0 || a == b)
        return;
    emit model.events().visualTrackReordered(lane.track, b);
}

} // namespace TimelineLaneSelection

} // namespace velotrine
