#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/TrackKind.h"

#include <QList>

#include <cstdint>
#include <optional>

namespace velotrine {

struct VelotrineProject;

// Keeps zoom blocks (timeline ranges) on the recorded moments they were made for when the
// main screen clips are trimmed, moved, swapped or retimed, and abuts the clips of a lane.
// Each function changes the timeline passed in place, on the caller's thread; none fails.
namespace TimelineZoomRemapper {

// Re-hosts every zoom block onto the main screen clips as they are now, given the main screen
// clips as they were before the edit (sorted by start). Each end of a block stays on the
// recorded moment its old host showed there, cut to the host as it is now (a freeze frame's
// block keeps its times when cut at the end, and scales with it otherwise). A block falls back
// to the next old clip's new start when its host is gone, and is deleted when nothing hosts it
// or less than 0.2 s is left. With no old clips and no clips now, all blocks go.
void rehostToScreenClips(TimelineDocument& timeline, const QList<TimelineClip>& oldScreen);

// After the clip starting at `clipStartSeconds` changed duration: blocks after it shift by the
// change, blocks inside it stretch with it, blocks before it stay; under 0.2 s they go.
void remapForDurationChange(
    TimelineDocument& timeline, double clipStartSeconds, double oldDurationSeconds, double newDurationSeconds);

enum class AbutMode {
    closeGapsAndOverlaps, // a gap up to epsilon or any overlap
    overlapsOnly, // an overlap of more than 0.0001 s
    gapsOnly, // a gap of more than 0.0001 s up to epsilon
};

// Walks the top-level clips of the track (of one lane, or all lanes when `layerIndex` is
// nothing) in start order and moves each clip that the mode selects to the end of the clip
// before it, as already moved; a moved group carries its descendants.
void abutClips(TimelineDocument& timeline, TrackKind track, std::optional<std::int64_t> layerIndex,
    double epsilonSeconds, AbutMode mode);

// The same on a project's timeline.
void rehostToScreenClips(VelotrineProject& project, const QList<TimelineClip>& oldScreen);
void remapForDurationChange(
    VelotrineProject& project, double clipStartSeconds, double oldDurationSeconds, double newDurationSeconds);
void abutClips(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex,
    double epsilonSeconds, AbutMode mode);

} // namespace TimelineZoomRemapper

} // namespace velotrine
