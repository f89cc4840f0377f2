#pragma once

#include "Core/Models/ClipKind.h"
#include "Core/Models/CompoundLayer.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace velotrine {

// A read-only index of a flat clip list by lane, built once per change of the clips and
// queried many times per frame: the clips that cover a time, the clips of a lane, whether a
// lane is empty or holds only graphic clips, and the children and groups of each parent.
// An immutable value; main thread in practice, but nothing in it is shared or mutable.
class TimelineClipIndex {
public:
    struct LaneKey {
        TrackKind track = TrackKind::screen;
        std::int64_t layerIndex = 0;
        bool operator==(const LaneKey&) const = default;
    };

    struct Record {
        QUuid id;
        double start = 0;
        double end = 0; // start + duration
        TrackKind track = TrackKind::screen;
        std::int64_t layerIndex = 0;
        std::optional<QUuid> parentID;
        ClipKind kind = ClipKind::screenVideo;
        std::optional<QUuid> mediaID;
        bool hasTextStyle = false;
        bool hasShapeStyle = false;

        // Text, caption and title clips; never a shape or path, nor a clip with a shape style.
        bool isTextLike() const;
    };

    struct OptionalUuidHash {
        std::size_t operator()(const std::optional<QUuid>& id) const { return id ? qHash(*id) : 0x9e3779b9u; }
    };

    using Filter = std::function<bool(const Record&)>;

    TimelineClipIndex() = default;
    explicit TimelineClipIndex(const QList<TimelineClip>& clips);

    // The shared index of no clips.
    static const TimelineClipIndex& empty();

    // A summary of every field the index depends on (ids, spans, lanes, parents, kinds, media,
    // style presence); per process, never stored. Volume, pose, look, labels and source times
    // do not change it.
    static std::uint64_t fingerprint(const QList<TimelineClip>& clips);

    // The ids of the clips with start < time + pad and end > time − pad (both strict), lane
    // after lane (lanes in order of first appearance in the clip list), each lane in start
    // order; `filter`, when given, rejects records first. Two binary searches per lane.
    QList<QUuid> ids(double seconds, double padSeconds, const Filter& filter = {}) const;
    // The ids of one lane in start order; empty when the lane has no clips.
    QList<QUuid> ids(TrackKind track, std::int64_t layerIndex) const;
    bool laneIsEmpty(TrackKind track, std::int64_t layerIndex) const;
    // Whether every clip of the lane is a caption, title, shape or path; nothing for an empty lane.
    std::optional<bool> laneIsCompactGraphic(TrackKind track, std::int64_t layerIndex) const;
    // The first position of a lane list whose record starts at or after the time (a lower
    // bound), or the list's length. Records overlapping [a, b) lie from
    // firstIndex(lane, a − maxDurationByLane) up to firstIndex(lane, b) and have end > a.
    qsizetype firstIndex(const std::vector<qsizetype>& lane, double startAtLeast) const;

    // The first clip with the id in `clips`, as timelineClip finds it; `clips` is the list the
    // index was made from or one with the same ids in the same places (its live edits). While
    // the ids are unique, found at its record's place instead of walking the list.
    const TimelineClip* find(const QList<TimelineClip>& clips, const QUuid& id) const;
    // As timelineClips(clips, ids) gives them, for such a list, found the same way.
    QList<TimelineClip> clips(const QList<TimelineClip>& clips, const QList<QUuid>& ids) const;
    // The same clips where they lie in `clips`, which must outlive them: a caller that keeps a
    // few of many copies only those.
    QList<const TimelineClip*> clipPointers(const QList<TimelineClip>& clips, const QList<QUuid>& ids) const;

    // The group rules' lookups (CompoundLayer::ClipLookups) of `clips`, the list the index was
    // made from, found at their records; none when an id repeats or the list has another
    // length. `clips` and the index must outlive them.
    std::optional<CompoundLayer::ClipLookups> lookups(const QList<TimelineClip>& clips) const;

    // Whether the index reads the two clips alike: the fields fingerprint summarises.
    static bool indexesAlike(const TimelineClip& a, const TimelineClip& b);

    // The lane list of a lane; nothing when the lane has no clips.
    const std::vector<qsizetype>* lane(TrackKind track, std::int64_t layerIndex) const;

    std::vector<Record> records; // one per clip, in clip-list order
    QHash<QUuid, qsizetype> recordIndexByID; // a later duplicate id wins
    QHash<LaneKey, std::vector<qsizetype>> lanes; // positions in records, by start (stable)
    QHash<LaneKey, double> maxDurationByLane;
    QHash<LaneKey, bool> compactGraphicByLane;
    QHash<QUuid, QList<QUuid>> childIDsByParent; // clip-list order
    std::unordered_map<std::optional<QUuid>, QList<QUuid>, OptionalUuidHash> groupIDsByParent; // nothing: top level
    std::vector<LaneKey> laneOrder; // lanes in order of first appearance

private:
    // The clip at the id's record when the ids are unique and `clips` has one per record.
    const TimelineClip* atRecord(const QList<TimelineClip>& clips, const QUuid& id) const;
    qsizetype firstIndexAfter(const std::vector<qsizetype>& lane, double startAbove) const;
};

size_t qHash(const TimelineClipIndex::LaneKey& key, size_t seed = 0);

// Keeps one index and rebuilds it only when the fingerprint of the clips changes. Held by
// one view state (the preview, the timeline panel, the full-screen preview); not locked.
class TimelineClipIndexCache {
public:
    const TimelineClipIndex& resolve(const QList<TimelineClip>& clips);
    // As resolve, for a list its owner shares unchanged: the list the last index was made from
    // (held here, so it cannot change in place) is known by its buffer without reading a clip.
    const TimelineClipIndex& resolveShared(const QList<TimelineClip>& clips);

    std::uint64_t fingerprint() const { return m_fingerprint; }
    const TimelineClipIndex& index() const { return m_index; }

private:
    bool m_built = false; // the first resolve always builds
    std::uint64_t m_fingerprint = std::numeric_limits<std::uint64_t>::min();
    TimelineClipIndex m_index;
    QList<TimelineClip> m_shared; // the list given to resolveShared, else empty
};

// The first clip with the id, or nothing (a linear search from the front).
const TimelineClip* timelineClip(const QList<TimelineClip>& clips, const QUuid& id);
// The clips with the given ids in the order of the ids: an id given twice gives its clip
// twice, ids without a clip are skipped. Of clips sharing an id, a single id gives the first
// and several ids give the last.
QList<TimelineClip> timelineClips(const QList<TimelineClip>& clips, const QList<QUuid>& ids);
// The same clips where they lie in `clips`.
QList<const TimelineClip*> timelineClipPointers(const QList<TimelineClip>& clips, const QList<QUuid>& ids);
// Copies of the clips pointed at, in their order.
QList<TimelineClip> timelineClipCopies(const QList<const TimelineClip*>& clips);

} // namespace velotrine
