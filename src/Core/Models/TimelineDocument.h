#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Models/TransitionRef.h"
#include "Core/Models/ZoomBlock.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// The whole timeline of a project: clips, zoom blocks, transitions, markers, hidden and
// locked tracks and lanes, the user's visual stacking order, a minimum length and the
// timeline panel's scale. Lanes are kept as lane id strings, never parsed back.
struct TimelineDocument {
    QList<TimelineClip> clips;
    QList<ZoomBlock> zooms;
    QList<TransitionRef> transitions;
    QList<TimelineMarker> markers;
    QList<TrackKind> hiddenTracks;
    QStringList hiddenLanes;
    QStringList lockedLanes;
    QList<TrackKind> visualStackOrder; // front first; empty means the default order
    MediaTime minimumDuration; // stored only; the length rule does not read it
    double editorPixelsPerSecond = 60;

    // The first index of each clip id, for walks up the group chain over many clips.
    using ClipIndex = QHash<QUuid, qsizetype>;
    ClipIndex clipIndex() const;

    // The length of the timeline: the latest end of the visible, audible top-level clips
    // (all clips when none is top-level), or 4 s when nothing ends after 0.001 s.
    MediaTime duration() const;
    // The zoom blocks in force: none while the zoom track is hidden.
    QList<ZoomBlock> activeZooms() const;

    bool isLaneHidden(const TimelineLane& lane) const;
    // The clip's lane or the lane of one of its enclosing groups (up to 32) is hidden.
    bool isClipHidden(const TimelineClip& clip) const;
    bool isClipHidden(const TimelineClip& clip, const ClipIndex& index) const;
    // The clips that are not hidden, in timeline order.
    QList<TimelineClip> visibleClips() const;

    // The lanes the timeline panel shows, top to bottom, hidden ones included.
    QList<TimelineLane> visibleLanes() const;
    // The complete stacking order of the visual tracks, front first (repeats collapsed).
    QList<TrackKind> resolvedVisualStackOrder() const;
    // The resolved order restricted to the tracks that hold clips.
    QList<TrackKind> presentVisualStackTracks() const;

    void setLaneHidden(const TimelineLane& lane, bool hidden);
    void setLaneLocked(const TimelineLane& lane, bool locked);

    // The layer index of a new lane on top of the track's lanes in one group scope, not
    // counting the excluded clip.
    std::int64_t nextLayerIndex(
        TrackKind track, const std::optional<QUuid>& parentID, const std::optional<QUuid>& excluding) const;

    // The clips directly in a group (none: the top level), in document order.
    QList<TimelineClip> clipsInScope(const std::optional<QUuid>& compoundID) const;
    // A copy holding only that scope's clips; a group's copy has no zooms or transitions.
    TimelineDocument scopedCopy(const std::optional<QUuid>& compoundID) const;

    static TimelineDocument fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const TimelineDocument&) const = default;

private:
    template <typename Find> bool isClipHiddenWith(const TimelineClip& clip, Find&& find) const;
    bool nothingHidden() const { return hiddenTracks.isEmpty() && hiddenLanes.isEmpty(); }
};

} // namespace velotrine
