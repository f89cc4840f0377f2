#include "Features/Editor/Actions/EditorSelectionRules.h"

#include "Core/Commands/CompoundSelection.h"
#include "Core/Commands/ToggleLayerFlipCommand.h"
#include "Core/EditorSettingsStore.h"

#include <algorithm>

namespace velotrine::EditorSelectionRules {

bool isLocked(const TimelineClip& clip, const TimelineDocument& timeline)
{
    return timeline.lockedLanes.contains(clip.lane().id());
}

QSet<QUuid> unlockedClipIDs(const QSet<QUuid>& ids, const TimelineDocument& timeline)
{
    QSet<QUuid> kept;
    if (ids.isEmpty())
        return kept;
    const TimelineDocument::ClipIndex index = timeline.clipIndex();
    for (const QUuid& id : ids) {
        const auto found = index.constFind(id);
        if (found != index.cend() && !isLocked(timeline.clips.at(*found), timeline))
            kept.insert(id);
    }
    return kept;
}

bool isInScope(const TimelineClip& clip, const std::optional<QUuid>& scope) { return clip.parentID == scope; }

bool isGroupable(const TimelineClip& clip) { return CompoundSelection::isVisualLayer(clip); }

bool isFlippable(const TimelineClip& clip) { return ToggleLayerFlipCommand::isEligible(clip); }

QList<const TimelineClip*> clipsInOrder(const QSet<QUuid>& ids, const TimelineDocument& timeline)
{
    // One walk in timeline order: the menu bridge asks this several times per publish, and an
    // index of every clip would cost the whole timeline each time.
    QList<const TimelineClip*> clips;
    if (ids.isEmpty())
        return clips;
    QSet<QUuid> taken;
    taken.reserve(ids.size());
    for (const TimelineClip& clip : timeline.clips) {
        if (!ids.contains(clip.id) || taken.contains(clip.id))
            continue;
        clips.append(&clip);
        if (clips.size() == ids.size())
            break;
        taken.insert(clip.id);
    }
    return clips;
}

std::optional<QUuid> firstInTimelineOrder(const QSet<QUuid>& ids, const TimelineDocument& timeline)
{
    const QList<const TimelineClip*> clips = clipsInOrder(ids, timeline);
    if (clips.isEmpty())
        return std::nullopt;
    return clips.first()->id;
}

std::set<TrackKind> mainFollowTracks(const EditorSettingsStore& settings)
{
    return settings.mainLinkageEnabled() ? settings.mainLinkageTracks() : std::set<TrackKind> {};
}

QString zoomLaneID() { return TimelineLane::of(TrackKind::zoomPan, 0).id(); }

} // namespace velotrine::EditorSelectionRules
