#include "Platform/Imaging/ImageSequenceTiming.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kMinimumSpanSeconds = 0.05;

int frameCeiling(double frames)
{
    const double nearest = std::round(frames);
    if (std::abs(frames - nearest) < 1e-9)
        return int(nearest);
    return int(std::ceil(frames));
}

} // namespace

ImageSequenceTiming ImageSequenceTiming::make(
    double requestedFrameRate, std::optional<ImageSequenceSpan> range, double sourceDurationSeconds)
{
    ImageSequenceTiming timing;
    timing.frameRate = std::isfinite(requestedFrameRate) ? std::clamp(requestedFrameRate, 1.0, 30.0) : 30.0;
    if (range) {
        timing.startSeconds = range->startSeconds;
        timing.endSeconds = range->endSeconds;
    } else {
        timing.startSeconds = 0;
        timing.endSeconds = std::max(sourceDurationSeconds, kMinimumSpanSeconds);
    }
    const double frames = (timing.endSeconds - timing.startSeconds) * timing.frameRate;
    timing.frameCount = std::isfinite(frames) ? std::max(1, frameCeiling(frames)) : 1;
    return timing;
}

int ImageSequenceTiming::webpFrameDurationMs() const { return std::max(1, int(std::lround(1000.0 / frameRate))); }

int ImageSequenceTiming::previewStride() const
{
    const int spanFrames = frameCeiling((endSeconds - startSeconds) * frameRate);
    return spanFrames < 40 ? 1 : std::max(1, frameCount / 40);
}

} // namespace velotrine
