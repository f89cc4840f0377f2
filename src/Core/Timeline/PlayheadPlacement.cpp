#include "Core/Timeline/PlayheadPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velotrine::PlayheadPlacement {

namespace {

constexpr double kPlayheadEdgeTolerance = 0.001;
constexpr double kSnapPixels = 18;
constexpr double kEndCatch = 0.05;
constexpr double kSilentVolume = 0.0001;

// Visits the candidates in tie-breaking order (each range's start and end, then the bounds)
// without building a list: this runs on every scrub step over every clip.
template <typename Visit>
void forEachCandidate(const QList<Range>& ranges, double lowerBound, double upperBound, Visit&& visit)
{
    for (const Range& range : ranges) {
        visit(range.start);
        visit(range.end);
    }
    visit(lowerBound);
    visit(upperBound);
}

} // namespace

QList<Range> ranges(const QList<TimelineClip>& clips, const TimelineDocument& timeline)
{
    QList<Range> result;
    for (const TimelineClip& clip : clips) {
        // Top-level clips only, so hiding is the lane's alone: no walk up the groups.
        if (clip.parentID || timeline.isClipHidden(clip))
            continue;
        if (isAudioTrack(clip.track) && (clip.isMuted || clip.volume <= kSilentVolume))
            continue;
        result.append(Range { clip.start.seconds, clip.endSeconds() });
    }
    return result;
}

QList<Range> trackRanges(TrackKind track, const QList<TimelineClip>& clips)
{
    QList<Range> result;
    for (const TimelineClip& clip : clips) {
        if (!clip.parentID && clip.track == track)
            result.append(Range { clip.start.seconds, clip.endSeconds() });
    }
    return result;
}

double resolve(
    double requestedSeconds, const QList<Range>& ranges, double lowerBound, double upperBound, double pixelsPerSecond)
{
    const double t = std::min(std::max(requestedSeconds, lowerBound), upperBound);
    if (ranges.isEmpty())
        return t;
    const bool inside = std::any_of(ranges.begin(), ranges.end(), [t](const Range& range) {
        return range.start - kPlayheadEdgeTolerance <= t && t <= range.end + kPlayheadEdgeTolerance;
    });
    // Outside every clip the nearest candidate wins however far; inside, only within the snap
    // radius. A later candidate replaces the current one only when strictly nearer.
    double answer = t;
    double smallest = inside ? kSnapPixels / std::max(1.0, pixelsPerSecond) : std::numeric_limits<double>::infinity();
    bool found = false;
    forEachCandidate(ranges, lowerBound, upperBound, [&](double candidate) {
        const double distance = std::abs(candidate - t);
        if (distance < smallest || (!inside && !found)) {
            answer = candidate;
            smallest = distance;
            found = true;
        }
    });
    return answer;
}

double resolveInsert(double requestedSeconds, const QList<Range>& trackRanges, const QList<Range>& ranges,
    double lowerBound, double upperBound, double pixelsPerSecond)
{
    if (!trackRanges.isEmpty()) {
        const double laneEnd
            = std::max_element(trackRanges.begin(), trackRanges.end(), [](const Range& a, const Range& b) {
                  return a.end < b.end;
              })->end;
        if (requestedSeconds >= laneEnd - kEndCatch)
            return std::max(lowerBound, laneEnd);
        return resolve(requestedSeconds, trackRanges, lowerBound, upperBound, pixelsPerSecond);
    }
    return resolve(requestedSeconds, ranges, lowerBound, upperBound, pixelsPerSecond);
}

} // namespace velotrine::PlayheadPlacement
