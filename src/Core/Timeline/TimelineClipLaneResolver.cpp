#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineZoomRemapper.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace velotrine::TimelineClipLaneResolver {

namespace {

constexpr double kDegenerate = 0.001; // a clip this short or shorter takes no lane
constexpr double kOverlap = 0.001; // a common part this long or shorter is no overlap
constexpr double kSameStart = 0.0005;
constexpr double kPushEpsilon = 1.0 / 30;

using Family = TrackLaneFamily;

Family familyOf(TrackKind track) { return laneFamily(track); }

bool matchesParent(const TimelineClip& clip, const std::optional<QUuid>& scope) { return clip.parentID == scope; }

bool isDegenerate(const TimelineClip& clip) { return clip.duration.seconds <= kDegenerate; }

double claimEnd(const TimelineClip& clip) { return clip.start.seconds + std::max(clip.duration.seconds, kDegenerate); }

// The repairs read through the const list and write only a lane that changes: the list is
// shared with the stack's copy from before the repair, and a write detaches it (a copy of
// every clip), so a repair that changes nothing must not write at all.
void setLayer(QList<TimelineClip>& clips, qsizetype position, std::int64_t layer)
{
    if (std::as_const(clips)[position].layerIndex != layer)
        clips[position].layerIndex = layer;
}

// The positions of the clips of one track in one scope that take a lane, in clip order.
std::vector<qsizetype> lanePositions(
    const TimelineDocument& timeline, TrackKind track, const std::optional<QUuid>& scope)
{
    std::vector<qsizetype> positions;
    for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
        const TimelineClip& clip = timeline.clips[i];
        if (clip.track == track && matchesParent(clip, scope) && !isDegenerate(clip))
            positions.push_back(i);
    }
    return positions;
}

constexpr std::size_t kTrackCount = std::size(EnumNames<TrackKind>::cases);

// The distinct values, ascending. Lanes are few, so a sorted vector beats a tree per insert.
std::vector<std::int64_t> distinctSorted(std::vector<std::int64_t> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

struct Interval {
    double start;
    double end;
};

// The intervals claimed on each lane of one track. `maxEnd` lets a clip that starts after
// everything on a lane take it without testing each interval: in start order that is the
// common case, so packing a long lane stays near linear.
class LaneClaims {
public:
    bool isFree(std::int64_t lane, double start, double end) const
    {
        const auto found = m_lanes.find(lane);
        if (found == m_lanes.end())
            return true;
        const Claims& claims = found->second;
        if (claims.maxEnd <= start + kOverlap)
            return true;
        // Latest claims first: an overlap, when there is one, is usually recent.
        for (auto it = claims.intervals.rbegin(); it != claims.intervals.rend(); ++it) {
            if (!(std::min(end, it->end) <= std::max(start, it->start) + kOverlap))
                return false;
        }
        return true;
    }

    void claim(std::int64_t lane, double start, double end)
    {
        Claims& claims = m_lanes[lane];
        claims.intervals.push_back({ start, end });
        claims.maxEnd = std::max(claims.maxEnd, end);
    }

private:
    struct Claims {
        std::vector<Interval> intervals;
        double maxEnd = -HUGE_VAL;
    };
    std::map<std::int64_t, Claims> m_lanes;
};

void packTrack(
    TimelineDocument& timeline, TrackKind track, const std::optional<QUuid>& scope, const QSet<QUuid>& pinnedIDs)
{
    std::vector<qsizetype> positions = lanePositions(timeline, track, scope);
    const QList<TimelineClip>& clips = std::as_const(timeline.clips);
    if (positions.empty())
        return;
    if (positions.size() == 1) {
        const TimelineClip& clip = clips[positions.front()];
        setLayer(timeline.clips, positions.front(),
            pinnedIDs.contains(clip.id) ? std::max<std::int64_t>(clip.layerIndex, 0) : 0);
        return;
    }

    std::vector<char> pinned(std::size_t(clips.size()), 0);
    for (qsizetype position : positions)
        pinned[std::size_t(position)] = pinnedIDs.contains(clips[position].id) ? 1 : 0;
    std::stable_sort(positions.begin(), positions.end(), [&](qsizetype a, qsizetype b) {
        const TimelineClip& x = clips[a];
        const TimelineClip& y = clips[b];
        if (pinned[std::size_t(a)] != pinned[std::size_t(b)])
            return pinned[std::size_t(a)] > pinned[std::size_t(b)];
        if (std::abs(x.start.seconds - y.start.seconds) > kSameStart)
            return x.start.seconds < y.start.seconds;
        if (x.layerIndex != y.layerIndex)
            return x.layerIndex < y.layerIndex;
        return x.duration.seconds > y.duration.seconds;
    });

    LaneClaims claims;
    for (qsizetype position : positions) {
        if (!pinned[std::size_t(position)])
            continue;
        const TimelineClip& clip = clips[position];
        const std::int64_t lane = std::max<std::int64_t>(clip.layerIndex, 0);
        claims.claim(lane, clip.start.seconds, claimEnd(clip));
        setLayer(timeline.clips, position, lane);
    }
    for (qsizetype position : positions) {
        if (pinned[std::size_t(position)])
            continue;
        const TimelineClip& clip = clips[position];
        const double start = clip.start.seconds;
        const double end = claimEnd(clip);
        std::int64_t lane = 0;
        while (!claims.isFree(lane, start, end))
            ++lane;
        claims.claim(lane, start, end);
        setLayer(timeline.clips, position, lane);
    }
}

// After packing only pinned clips can still overlap one another on a lane.
void separateRemainingSameLaneOverlaps(
    TimelineDocument& timeline, TrackKind track, const std::optional<QUuid>& scope, const QSet<QUuid>& pinnedIDs)
{
    const QList<TimelineClip>& clips = std::as_const(timeline.clips);
    const std::vector<qsizetype> positions = lanePositions(timeline, track, scope);
    std::vector<std::int64_t> lanes;
    lanes.reserve(positions.size());
    for (qsizetype position : positions)
        lanes.push_back(clips[position].layerIndex);
    lanes = distinctSorted(std::move(lanes));

    for (std::int64_t lane : lanes) {
        std::vector<qsizetype> onLane;
        for (qsizetype position : positions) {
            if (clips[position].layerIndex == lane)
                onLane.push_back(position);
        }
        if (onLane.size() < 2)
            continue;
        std::stable_sort(onLane.begin(), onLane.end(),
            [&clips](qsizetype a, qsizetype b) { return clips[a].start.seconds < clips[b].start.seconds; });

        std::optional<std::int64_t> highest;
        for (const TimelineClip& clip : std::as_const(clips)) {
            if (clip.track == track && matchesParent(clip, scope))
                highest = std::max(highest.value_or(clip.layerIndex), clip.layerIndex);
        }
        std::int64_t nextFree = highest ? *highest + 1 : lane + 1;

        std::optional<qsizetype> kept;
        double lastEnd = 0.0;
        for (qsizetype position : onLane) {
            const TimelineClip& clip = clips[position];
            // The first clip overlaps nothing, even when it starts before 0.
            if (!kept || lastEnd <= clip.start.seconds + kOverlap) {
                kept = position;
                lastEnd = claimEnd(clip);
                continue;
            }
            const bool keptPinned = kept && pinnedIDs.contains(clips[*kept].id);
            if (!keptPinned && kept && pinnedIDs.contains(clip.id)) {
                setLayer(timeline.clips, *kept, nextFree++);
                kept = position;
                lastEnd = claimEnd(clips[position]);
            } else {
                setLayer(timeline.clips, position, nextFree++);
            }
        }
    }
}

void resolveScope(TimelineDocument& timeline, const std::optional<QUuid>& scope, const QSet<QUuid>& pinnedIDs)
{
    std::array<bool, kTrackCount> present {};
    std::array<std::vector<std::int64_t>, kTrackCount> layersByTrack;
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        if (!matchesParent(clip, scope))
            continue;
        const std::size_t t = std::size_t(clip.track);
        present[t] = true;
        std::vector<std::int64_t>& layers = layersByTrack[t];
        if (std::find(layers.begin(), layers.end(), clip.layerIndex) == layers.end())
            layers.push_back(clip.layerIndex);
    }
    for (std::size_t t = 0; t < kTrackCount; ++t) {
        if (!present[t])
            continue;
        const TrackKind track = TrackKind(t);
        switch (familyOf(track)) {
        case Family::stacked:
            packTrack(timeline, track, scope, pinnedIDs);
            separateRemainingSameLaneOverlaps(timeline, track, scope, pinnedIDs);
            break;
        case Family::laneTimed:
            for (std::int64_t layer : distinctSorted(layersByTrack[t])) {
                TimelineZoomRemapper::abutClips(
                    timeline, track, layer, kPushEpsilon, TimelineZoomRemapper::AbutMode::overlapsOnly);
            }
            break;
        case Family::singleLane:
            TimelineZoomRemapper::abutClips(
                timeline, track, std::nullopt, kPushEpsilon, TimelineZoomRemapper::AbutMode::overlapsOnly);
            break;
        }
    }
}

// Groups that compaction deletes: of 0.001 s or less, on a stacked or lane-timed track.
bool isDeletedGroup(const TimelineClip& clip)
{
    return clip.kind == ClipKind::group && isDegenerate(clip) && supportsMultipleLanes(clip.track);
}

// Moves the members of groups that compaction will delete into the deleted group's own scope
// (through every deleted group above them), so that deleting a group never leaves clips that
// name a parent that is gone. `isCompactedScope` says which scopes compaction will visit.
// Returns whether anything moved.
template <typename ScopeTest>
bool reparentMembersOfDeletedGroups(TimelineDocument& timeline, ScopeTest&& isCompactedScope)
{
    QHash<QUuid, std::optional<QUuid>> parentOfDeleted;
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        if (isDeletedGroup(clip) && isCompactedScope(clip.parentID) && !parentOfDeleted.contains(clip.id))
            parentOfDeleted.insert(clip.id, clip.parentID);
    }
    if (parentOfDeleted.isEmpty())
        return false;
    bool moved = false;
    for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
        const TimelineClip& clip = std::as_const(timeline.clips)[i];
        std::optional<QUuid> parent = clip.parentID;
        // At most 32 deleted groups up, so a cycle of parents cannot hang the walk.
        for (int step = 0; step < 32 && parent && parentOfDeleted.contains(*parent); ++step) {
            const std::optional<QUuid> next = parentOfDeleted.value(*parent);
            if (next == parent)
                break;
            parent = next;
        }
        if (parent != clip.parentID && !(parent && *parent == clip.id)) {
            timeline.clips[i].parentID = parent;
            moved = true;
        }
    }
    return moved;
}

} // namespace

QList<std::optional<QUuid>> parentScopes(const TimelineDocument& timeline)
{
    QList<std::optional<QUuid>> scopes { std::nullopt };
    QSet<QUuid> seen;
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        if (clip.kind == ClipKind::group && !seen.contains(clip.id)) {
            seen.insert(clip.id);
            scopes.append(clip.id);
        }
    }
    return scopes;
}

void resolveOverlaps(TimelineDocument& timeline, const QSet<QUuid>& pinnedIDs)
{
    // Members of groups that compaction is about to delete are resolved in their new scope.
    QSet<QUuid> groupIDs;
    for (const std::optional<QUuid>& scope : parentScopes(timeline)) {
        if (scope)
            groupIDs.insert(*scope);
    }
    reparentMembersOfDeletedGroups(
        timeline, [&groupIDs](const std::optional<QUuid>& scope) { return !scope || groupIDs.contains(*scope); });
    const QList<std::optional<QUuid>> scopes = parentScopes(timeline);
    for (const std::optional<QUuid>& scope : scopes)
        resolveScope(timeline, scope, pinnedIDs);
    for (const std::optional<QUuid>& scope : scopes)
        compactLayersInScope(timeline, scope);
}

void compactLayersInScope(TimelineDocument& timeline, const std::optional<QUuid>& parentScope)
{
    // A deleted group's members join this scope; a nested deleted group that joins with them
    // is deleted here too, so go on until no member is left under one.
    const auto inThisScope = [&parentScope](const std::optional<QUuid>& scope) { return scope == parentScope; };
    for (qsizetype round = 0; round <= timeline.clips.size(); ++round) {
        if (!reparentMembersOfDeletedGroups(timeline, inThisScope))
            break;
    }

    std::array<bool, kTrackCount> present {};
    for (const TimelineClip& clip : std::as_const(timeline.clips))
        present[std::size_t(clip.track)] = true;
    for (std::size_t t = 0; t < kTrackCount; ++t) {
        const TrackKind track = TrackKind(t);
        if (!present[t] || !supportsMultipleLanes(track))
            continue;
        std::vector<std::int64_t> layers;
        for (const TimelineClip& clip : std::as_const(timeline.clips)) {
            if (clip.track == track && matchesParent(clip, parentScope) && !isDegenerate(clip)
                && std::find(layers.begin(), layers.end(), clip.layerIndex) == layers.end())
                layers.push_back(clip.layerIndex);
        }
        layers = distinctSorted(std::move(layers));
        timeline.clips.removeIf([&](const TimelineClip& clip) {
            return clip.track == track && matchesParent(clip, parentScope) && isDegenerate(clip);
        });
        if (layers.empty())
            continue;
        for (qsizetype i = 0; i < timeline.clips.size(); ++i) {
            const TimelineClip& clip = std::as_const(timeline.clips)[i];
            if (clip.track != track || !matchesParent(clip, parentScope))
                continue;
            const auto found = std::lower_bound(layers.begin(), layers.end(), clip.layerIndex);
            setLayer(
                timeline.clips, i, (found != layers.end() && *found == clip.layerIndex) ? found - layers.begin() : 0);
        }
    }
}

std::vector<LanePlacement> lanePlacements(const TimelineDocument& timeline)
{
    std::vector<LanePlacement> placements;
    placements.reserve(std::size_t(timeline.clips.size()));
    for (const TimelineClip& clip : std::as_const(timeline.clips)) {
        placements.push_back({ clip.id, clip.parentID, clip.start.seconds, clip.duration.seconds, clip.layerIndex,
            clip.track, clip.kind });
    }
    return placements;
}

void SettledLanes::resolve(TimelineDocument& timeline)
{
    std::vector<LanePlacement> before = lanePlacements(timeline);
    if (!m_settled.empty() && before == m_settled)
        return;
    resolveOverlaps(timeline, {});
    if (lanePlacements(timeline) == before)
        m_settled = std::move(before);
}

void resolveOverlaps(VelotrineProject& project, const QSet<QUuid>& pinnedIDs)
{
    resolveOverlaps(project.timeline, pinnedIDs);
}

QList<std::optional<QUuid>> parentScopes(const VelotrineProject& project) { return parentScopes(project.timeline); }

void compactLayersInScope(VelotrineProject& project, const std::optional<QUuid>& parentScope)
{
    compactLayersInScope(project.timeline, parentScope);
}

} // namespace velotrine::TimelineClipLaneResolver
