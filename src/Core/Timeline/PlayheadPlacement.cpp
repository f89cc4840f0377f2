#include "Core/Timeline/PlayheadPlacement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velotrine::PlayheadPlacement {

namespace {

constexpr double kEdgeTolerance = 0.001;
constexpr double kSnapPixels = 18;
constexpr double kEndCatch = 0.05;
constexpr double kSilentVolume = 0.0001;

bool isAudioTrack(TrackKind track)
{
    switch (track) {
    case TrackKind::microphone:
    case TrackKind::systemAudio:
    case TrackKind::interactionSounds:
    case TrackKind::music:
    case TrackKind::soundEffects:
        return true;
    default:
        return false;
    }
}

// The nearest candidate; a later one replaces the current only when strictly nearer.
double nearest(double time, const std::vector<double>& candidates)
{
    if (candidates.empty())
        return time;
    double best = candidates.front();
    double bestDistance = std::abs(best - time);
    for (double candidate : candidates) {
        const double distance = std::abs(candidate - time);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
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
    const bool inside = std::any_of(ranges.begin(), ranges.end(),
        [t](const Range& range) { return range.start - kEdgeTolerance <= t && t <= range.end + kEdgeTolerance; });
    std::vector<double> candidates;
    candidates.reserve(std::size_t(ranges.size()) * 2 + 2);
    for (const Range& range : ranges) {
        candidates.push_back(range.start);
        candidates.push_back(range.end);
    }
    candidates.push_back(lowerBound);
    candidates.push_back(upperBound);
    if (!inside)
        return nearest(t, candidates);

    double answer = t;
    double smallest = kSnapPixels / std::max(1.0, pixelsPerSecond);
    for (double candidate : candidates) {
        const double distance = std::abs(candidate - t);
        if (distance < smallest) {
            answer = candidate;
            smallest = distance;
        }
    }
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
