#pragma once

#include "Core/Models/TimelineDocument.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace velotrine {

struct VelotrineProject;

// Keeps the lanes of the timeline free of overlaps after every edit, and their numbers
// dense. Stacked tracks (microphone, system audio, interaction sounds, music, sound effects,
// b-roll) put overlapping clips on different lanes, each clip in the lowest free one;
// lane-timed tracks (screen, images, overlays, captions) push a clip that starts before the
// end of the one before it on its lane later; single-lane tracks (camera, key display, zoom
// and pan, effects, camera layout, markers) do that over all their lanes together. Pinned
// clips (just placed on a new track or lane) keep their lane and the others make room.
//
// The work is done per parent scope: the top level, then the direct children of each group.
// Changes the timeline in place on the caller's thread; never fails.
namespace TimelineClipLaneResolver {

// Resolves every parent scope, then compacts every parent scope.
void resolveOverlaps(TimelineDocument& timeline, const QSet<QUuid>& pinnedIDs);

// Nothing (the top level) first, then the id of every group clip in clip order, once each.
QList<std::optional<QUuid>> parentScopes(const TimelineDocument& timeline);

// Deletes the clips of 0.001 s or less on the stacked and lane-timed tracks of one scope and
// renumbers the scope's lanes of those tracks 0, 1, 2 … in their old order. The members of a
// deleted group move up into the group's own scope, keeping their times, so none is left
// without a parent.
void compactLayersInScope(TimelineDocument& timeline, const std::optional<QUuid>& parentScope);

// All resolveOverlaps reads of a clip. Two timelines whose placements are equal, clip for
// clip in order, get the same resolution.
struct LanePlacement {
    QUuid id;
    std::optional<QUuid> parentID;
    double start = 0;
    double duration = 0;
    std::int64_t layerIndex = 0;
    TrackKind track = TrackKind::screen;
    ClipKind kind = ClipKind::screenVideo;
    bool operator==(const LanePlacement&) const = default;
};
std::vector<LanePlacement> lanePlacements(const TimelineDocument& timeline);

// Remembers placements that resolveOverlaps without pins left exactly as they were, so that
// an edit which moves nothing (a transform, a colour, a volume) skips the whole pass: on a
// large timeline the pass costs far more than the edit.
class SettledLanes {
public:
    // resolveOverlaps(timeline, {}), skipped when its placements are the remembered ones.
    void resolve(TimelineDocument& timeline);

private:
    std::vector<LanePlacement> m_settled;
};

// The same on a project's timeline.
void resolveOverlaps(VelotrineProject& project, const QSet<QUuid>& pinnedIDs);
QList<std::optional<QUuid>> parentScopes(const VelotrineProject& project);
void compactLayersInScope(VelotrineProject& project, const std::optional<QUuid>& parentScope);

} // namespace TimelineClipLaneResolver

} // namespace velotrine
