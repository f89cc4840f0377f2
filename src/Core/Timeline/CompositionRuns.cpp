#include "Core/Timeline/CompositionRuns.h"

#include <algorithm>
#include <cmath>

namespace velotrine::compositionruns {

ClipTiming timingOf(const TimelineClip& clip)
{
    return ClipTiming { clip.kind, clip.isReversed, clip.changesPitch, clip.start.seconds, clip.duration.seconds,
        clip.sourceIn.seconds, clip.speed, clip.volume };
}

void sortByStart(std::vector<ClipTiming>& timings)
{
    std::stable_sort(
        timings.begin(), timings.end(), [](const ClipTiming& a, const ClipTiming& b) { return a.start < b.start; });
}

double sourceLength(const ClipTiming& clip)
{
    return std::max(clip.duration * std::max(clip.speed, kSpeedFloor), kMinimumLength);
}

std::vector<PictureRun> coalesceContinuousPictureRuns(const std::vector<ClipTiming>& clips)
{
    std::vector<PictureRun> runs;
    bool open = false;
    double openingSpeed = 1;
    for (const ClipTiming& clip : clips) {
        const bool standsAlone = clip.kind == ClipKind::freezeFrame || clip.isReversed;
        if (open && !standsAlone) {
            PictureRun& run = runs.back();
            if (std::abs(clip.speed - openingSpeed) < kSpeedTolerance
                && std::abs(clip.sourceIn - (run.sourceIn + run.sourceDuration)) <= kContinuityTolerance
                && std::abs(clip.start - (run.timelineStart + run.timelineDuration)) <= kContinuityTolerance) {
                run.timelineDuration += std::max(clip.duration, kMinimumLength);
                run.sourceDuration += sourceLength(clip);
                continue;
            }
        }
        runs.push_back(PictureRun { clip.sourceIn, sourceLength(clip), clip.start,
            std::max(clip.duration, kMinimumLength), clip.kind == ClipKind::freezeFrame });
        open = !standsAlone;
        openingSpeed = clip.speed;
    }
    return runs;
}

namespace {

float clampedVolume(double volume)
{
    // NaN is not louder than anything: it counts as silent.
    return float(std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, kVolumeCeiling));
}

} // namespace

std::vector<AudioRun> coalesceContinuousAudioRuns(const std::vector<ClipTiming>& clips)
{
    std::vector<AudioRun> runs;
    double openingSpeed = 1;
    for (const ClipTiming& clip : clips) {
        const float volume = clampedVolume(clip.volume);
        if (!runs.empty()) {
            AudioRun& run = runs.back();
            if (std::abs(clip.speed - openingSpeed) < kSpeedTolerance && clip.changesPitch == run.changePitch
                && std::abs(volume - run.volume) < float(kVolumeTolerance)
                && std::abs(clip.start - (run.timelineStart + run.timelineDuration)) <= kContinuityTolerance
                && std::abs(clip.sourceIn - (run.sourceIn + run.sourceDuration)) <= kContinuityTolerance) {
                run.timelineDuration += std::max(clip.duration, kMinimumLength);
                run.sourceDuration += sourceLength(clip);
                continue;
            }
        }
        runs.push_back(AudioRun { clip.sourceIn, sourceLength(clip), clip.start,
            std::max(clip.duration, kMinimumLength), volume, clip.changesPitch });
        openingSpeed = clip.speed;
    }
    return runs;
}

CompositionTimeRange clampedSource(double start, double length, double a, double b)
{
    const double s = std::min(b - kMinimumLength, std::max(a, start));
    const double d = std::max(std::min(s + std::max(length, kMinimumLength), b) - s, kMinimumLength);
    const CompositionTicks startTicks = compositionTicks(s);
    return { startTicks, std::max<CompositionTicks>(1, compositionTicks(d)) };
}

CompositionTicks ticksAtRunSpeed(CompositionTimeRange range, double wantedSourceSeconds, CompositionTicks spanTicks)
{
    const CompositionTicks wanted = compositionTicks(wantedSourceSeconds);
    // Within the tolerance (under a frame) the old fit stays: container lengths differ that much.
    if (spanTicks <= 0 || wanted <= 0 || range.duration >= wanted - compositionTicks(kStretchTolerance))
        return spanTicks;
    const double played = double(range.duration) * double(spanTicks) / double(wanted);
    return std::clamp<CompositionTicks>(CompositionTicks(std::llround(played)), 1, spanTicks);
}

} // namespace velotrine::compositionruns
