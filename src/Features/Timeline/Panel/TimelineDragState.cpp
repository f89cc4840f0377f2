#include "Features/Timeline/Panel/TimelineDragState.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"

#include <algorithm>

namespace velotrine {

void ClipMoveBuffer::beginEdge(const QUuid& anchor, Edge trimmed, const QHash<QUuid, ClipGeometry>& from)
{
    reset();
    edgeID = anchor;
    edgeIDs = from.keys();
    edgeOrigins = from;
    edge = trimmed;
    const auto found = from.constFind(anchor);
    if (found != from.cend())
        edgeOrigin = *found;
}

namespace {

template <typename Map, typename Value>
std::optional<double> dragOriginsExtreme(const Map& origins, Value value, bool smallest)
{
    std::optional<double> out;
    for (auto it = origins.cbegin(); it != origins.cend(); ++it) {
        const double v = value(it.value());
        if (!out || (smallest ? v < *out : v > *out))
            out = v;
    }
    return out;
}

} // namespace

std::optional<double> earliestStart(const QHash<QUuid, ClipGeometry>& origins)
{
    return dragOriginsExtreme(
        origins, [](const ClipGeometry& g) { return g.start; }, true);
}

std::optional<double> earliestStart(const QHash<QUuid, ZoomGeometry>& origins)
{
    return dragOriginsExtreme(
        origins, [](const ZoomGeometry& g) { return g.start; }, true);
}

std::optional<double> latestEnd(const QHash<QUuid, ClipGeometry>& origins)
{
    return dragOriginsExtreme(
        origins, [](const ClipGeometry& g) { return g.start + g.duration; }, false);
}

std::optional<double> latestEnd(const QHash<QUuid, ZoomGeometry>& origins)
{
    return dragOriginsExtreme(
        origins, [](const ZoomGeometry& g) { return g.end; }, false);
}

bool clipBelongs(const TimelineClip& clip, const TimelineLane& lane, const TimelinePanelState& state)
{
    if (state.clipMoveBuffer.isActive) {
        const auto home = state.clipMoveBuffer.homeLanes.constFind(clip.id);
        if (home != state.clipMoveBuffer.homeLanes.cend())
            return *home == lane;
    }
    const auto preview = state.clipLanePreview.constFind(clip.id);
    if (preview != state.clipLanePreview.cend())
        return *preview == lane;
    return clip.track == lane.track && clip.layerIndex == lane.layerIndex;
}

QList<const TimelineClip*> clipsOnLane(const TimelineLane& lane, const VelotrineProject* project,
    const TimelineClipIndex& index, const TimelinePanelState& state)
{
    QList<const TimelineClip*> out;
    if (!project)
        return out;
    const QList<TimelineClip>& clips = project->timeline.clips;
    if (!state.clipMoveBuffer.isActive && state.clipLanePreview.isEmpty()) {
        if (const std::vector<qsizetype>* positions = index.lane(lane.track, lane.layerIndex)) {
            out.reserve(qsizetype(positions->size()));
            for (qsizetype position : *positions)
                if (position < clips.size())
                    out.append(&clips[position]);
        }
        return out;
    }
    for (const TimelineClip& clip : clips)
        if (clipBelongs(clip, lane, state))
            out.append(&clip);
    return out;
}

QSet<QUuid> pinnedTimelineClipIDs(const TimelinePanelState& state, const std::optional<QUuid>& focusedClipID)
{
    QSet<QUuid> out;
    for (auto it = state.clipPreview.cbegin(); it != state.clipPreview.cend(); ++it)
        out.insert(it.key());
    if (focusedClipID)
        out.insert(*focusedClipID);
    if (state.clipMoveBuffer.isActive)
        for (const QUuid& id : state.clipMoveBuffer.ids)
            out.insert(id);
    for (const QUuid& id : state.clipMoveBuffer.edgeIDs)
        out.insert(id);
    return out;
}

} // namespace velotrine
