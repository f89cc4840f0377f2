#pragma once

// Inside the timeline composition builder: the clip timings it reads, the runs it lays and
// the constants of both. Not for use outside the builder and its signatures.

#include "Core/Media/Composition.h"
#include "Core/Models/ClipKind.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

#include <vector>

namespace velotrine::compositionruns {

// 1/600 s plus a millionth: two times this close are continuous.
inline constexpr double kContinuityTolerance = 0.0016676666666666667;
inline constexpr double kSpeedTolerance = 0.001;
inline constexpr double kVolumeTolerance = 0.001;
inline constexpr double kMinimumLength = 0.001;
inline constexpr double kSpeedFloor = 0.05;
inline constexpr double kHoldFrameSeconds = 1.0 / 30.0;
inline constexpr double kStretchTolerance = 0.02;
inline constexpr double kShortestResult = 0.05;
inline constexpr double kAudibleThreshold = 0.0001;
inline constexpr double kVolumeCeiling = 2.0;

// The fields of a clip that runs are made of, so coalescing never copies whole clips.
struct ClipTiming {
    ClipKind kind = ClipKind::screenVideo;
    bool isReversed = false;
    bool changesPitch = true;
    double start = 0;
    double duration = 0;
    double sourceIn = 0;
    double speed = 1;
    double volume = 1;
};

ClipTiming timingOf(const TimelineClip& clip);
void sortByStart(std::vector<ClipTiming>& timings);
// Timings of the clips in start order; equal starts keep their input order.
template <typename Clips, typename Keep> std::vector<ClipTiming> sortedTimings(const Clips& clips, Keep&& keep)
{
    std::vector<ClipTiming> timings;
    for (const auto& clip : clips) {
        if (keep(clip))
            timings.push_back(timingOf(clip));
    }
    sortByStart(timings);
    return timings;
}

// Source length of a clip: its duration at its speed, never below 0.05 × or 0.001 s.
double sourceLength(const ClipTiming& clip);

struct PictureRun {
    double sourceIn = 0;
    double sourceDuration = 0;
    double timelineStart = 0;
    double timelineDuration = 0;
    bool holdsFrame = false;
};

struct AudioRun {
    double sourceIn = 0;
    double sourceDuration = 0;
    double timelineStart = 0;
    double timelineDuration = 0;
    float volume = 1;
    bool changePitch = true;
};

// Clips already selected and in start order.
std::vector<PictureRun> coalesceContinuousPictureRuns(const std::vector<ClipTiming>& clips);
std::vector<AudioRun> coalesceContinuousAudioRuns(const std::vector<ClipTiming>& clips);

// A source start and length kept inside a source track's time range [a, b): the start at
// most 0.001 s before b, the length at least 0.001 s and not past b. In ticks.
CompositionTimeRange clampedSource(double start, double length, double a, double b);

// The ticks of a span of `spanTicks` that a clamped source range fills at the run's own rate
// (`wantedSourceSeconds` of source over the span): all of it unless the media ends more than
// kStretchTolerance early.
// Media is never stretched to fill a clip longer than it: what is left plays nothing.
CompositionTicks ticksAtRunSpeed(CompositionTimeRange range, double wantedSourceSeconds, CompositionTicks spanTicks);

} // namespace velotrine::compositionruns
