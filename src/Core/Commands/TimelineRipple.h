#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>

namespace velotrine {

struct VelotrineProject;

// The operations that shift, close and collapse the timeline after clips were removed or
// changed length: used by the delete commands and the speed command. They change the project
// in place on the caller's thread and never fail.
namespace TimelineRipple {

// A removed stretch of timeline time, in seconds.
struct Span {
    double start = 0;
    double duration = 0;
    bool operator==(const Span&) const = default;
};

// Removes a span of time from the zoom blocks: later blocks move left by it, blocks inside
// it go, blocks across an edge keep the part outside (0.2 s at least, else they go). Does not
// resolve overlaps; the result is sorted by start.
void collapseZooms(VelotrineProject& project, double removingStart, double duration);
// The same for several spans, latest first, then the overlaps resolved (manual blocks first).
void collapseZooms(VelotrineProject& project, const QList<Span>& removedSpans);

// The spans of the chosen primary main pictures that a delete before or after the playhead
// removes, in clip order; an empty id set gives none.
QList<Span> removedScreenSpansBeforePlayhead(const VelotrineProject& project, const QSet<QUuid>& clipIDs, double at);
QList<Span> removedScreenSpansAfterPlayhead(const VelotrineProject& project, const QSet<QUuid>& clipIDs, double at);

// Closes the gaps of the edited tracks. An edit of the screen track packs the main screen
// lane and the capture audio lanes from 0, packs the camera lane, closes the gaps of the other
// lanes, re-places the zoom blocks (unless skipped) and moves the clips of the follow tracks
// with the main screen clips instead of closing their gaps. Clips end sorted by start.
void closeGapsAfterLaneEdit(VelotrineProject& project, const std::set<TrackKind>& tracks,
    const std::set<TrackKind>& followMainTracks, bool skipZoomRehost);

// One lane's top-level clips by start (absent layer: every layer of the track): each clip that
// starts after the end of the one before it moves back to that end; overlapping and touching
// clips stay. A moved group carries its contents.
void closeInterClipGaps(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex);
// The same clips laid back to back from 0, each advancing the next by at least 1 ms.
void packLaneFully(VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex);

// Every clip of a lane (any kind, any parent) that starts at or after `from` - 0.0005 s moves
// earlier by `duration` (never before 0), when the duration is more than 0.0001 s.
void shiftLaneLeft(
    VelotrineProject& project, TrackKind track, std::optional<std::int64_t> layerIndex, double from, double duration);

} // namespace TimelineRipple

} // namespace velotrine
