#include "Core/Timeline/CompositionRuns.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/VelotrineError.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TimelineCompositionBuilder {

using namespace compositionruns;

namespace {

double heldFramePoint(const MediaTrack& source, double wanted)
{
    const double a = source.startSeconds;
    const double b = source.endSeconds();
    return std::min(std::max(a, b - kHoldFrameSeconds), std::max(a, wanted));
}

// Inserts a clamped source range at `at` for `length` ticks at the run's own speed; when the
// media ends first, its last frame holds for the rest (never a stretch).
void layRange(CompositionTrack& track, const MediaTrack& source, const QString& path, double sourceStart,
    double sourceLength, CompositionTicks at, CompositionTicks length)
{
    const CompositionTimeRange range
        = clampedSource(sourceStart, sourceLength, source.startSeconds, source.endSeconds());
    track.insertTimeRange(path, source.streamIndex, range, at);
    if (length <= 0)
        return;
    const CompositionTicks played = ticksAtRunSpeed(range, sourceLength, length);
    if (range.duration != played)
        track.scaleTimeRange({ at, range.duration }, played);
    if (played < length)
        layRange(track, source, path, heldFramePoint(source, source.endSeconds()), kHoldFrameSeconds, at + played,
            length - played);
}

} // namespace

ScreenVideoTrack insertScreenVideo(Composition& composition, const MediaProbe& probe, const QString& sourcePath,
    const QList<TimelineClip>& clips, std::optional<double> fallbackDurationSeconds)
{
    const MediaAsset asset = probe.probe(sourcePath);
    const MediaTrack* found = asset.firstTrack(MediaTrackKind::video);
    if (!found)
        throw VelotrineError::exportFailed(QStringLiteral("Video track unavailable"));
    const MediaTrack source = *found;
    CompositionTrack& track = composition.addTrack(CompositionMediaType::video);
    track.setPreferredTransform(source.preferredTransform);

    const std::vector<ClipTiming> selected
        = sortedTimings(clips, [](const TimelineClip& clip) { return clip.isPrimaryMainPicture(); });
    if (source.durationSeconds <= kMinimumLength)
        throw VelotrineError::exportFailed(QStringLiteral("Video track is empty"));

    if (selected.empty()) {
        const double length = fallbackDurationSeconds.value_or(asset.durationSeconds);
        const CompositionTimeRange range = clampedSource(0.0, length, source.startSeconds, source.endSeconds());
        track.insertTimeRange(sourcePath, source.streamIndex, range, 0);
        if (length - compositionSeconds(range.duration) > kStretchTolerance) {
            layRange(track, source, sourcePath, heldFramePoint(source, source.endSeconds()), kHoldFrameSeconds,
                range.duration, compositionTicks(length) - range.duration);
            return { track.trackId(), compositionTicks(length) };
        }
        return { track.trackId(), range.duration };
    }

    CompositionTicks cursor = 0;
    double holdPoint = 0;
    for (const PictureRun& run : coalesceContinuousPictureRuns(selected)) {
        const CompositionTicks runStart = compositionTicks(std::max(run.timelineStart, 0.0));
        const CompositionTicks runEnd = compositionTicks(std::max(run.timelineStart, 0.0) + run.timelineDuration);
        const double gap = run.timelineStart - compositionSeconds(cursor);
        CompositionTicks at = cursor;
        if (gap > kContinuityTolerance && runStart > cursor) {
            // Hold a frame for exactly the gap, so the run lands at its own time.
            layRange(track, source, sourcePath, heldFramePoint(source, holdPoint), kHoldFrameSeconds, cursor,
                runStart - cursor);
            at = track.end();
        }

        // A run reaching back into the previous one keeps only what lies after it: inserting
        // it at its own start would push all later picture out of step.
        const double skipped = std::max(0.0, compositionSeconds(at) - std::max(run.timelineStart, 0.0));
        if (run.holdsFrame) {
            const CompositionTicks minimumEnd = compositionTicks(std::max(run.timelineStart, 0.0) + kHoldFrameSeconds);
            const CompositionTicks end = std::max(runEnd, minimumEnd);
            if (end > at) {
                layRange(
                    track, source, sourcePath, heldFramePoint(source, run.sourceIn), kHoldFrameSeconds, at, end - at);
            }
        } else if (runEnd > at) {
            const double rate = run.sourceDuration / run.timelineDuration;
            const double sourceStart = std::max(run.sourceIn, 0.0) + skipped * rate;
            const double sourceLength = std::max(run.sourceDuration - skipped * rate, kMinimumLength);
            layRange(track, source, sourcePath, sourceStart, sourceLength, at, runEnd - at);
        }
        cursor = track.end();
        holdPoint = std::max(0.0, run.sourceIn + run.sourceDuration - kHoldFrameSeconds);
    }

    if (compositionSeconds(cursor) < kShortestResult)
        throw VelotrineError::exportFailed(QStringLiteral("Timeline has no screen duration"));
    return { track.trackId(), cursor };
}

} // namespace velotrine::TimelineCompositionBuilder
