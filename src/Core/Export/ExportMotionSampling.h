#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TimelineClip.h"

#include <QList>

#include <optional>

namespace velotrine {

// The poses the vector writers bake a clip into: they cannot replay the keyframe sampler, so
// each animated clip becomes a list of poses at chosen times of the exported range. Times are
// timeline seconds; the range is [S, S + D] with D at least 0.001 and S at least 0, and a rate
// is clamped to 12...60 samples a second (not a number: 60). Pure functions; any thread.
namespace ExportMotionSampling {

struct PoseSample {
    double fraction = 0; // 0 at the range's start, 1 at its end
    double timelineTime = 0; // seconds since the range's start
    LayerTransform transform; // opacity 0 where the clip is not shown
    std::optional<ShapeClipStyle> shapeStyle; // never set in text raster samples
    bool operator==(const PoseSample&) const = default;
};

// The clip's poses over the range, in time order. Empty: the clip keeps one pose and stays
// shown over the whole range (within 20 ms at each end). A clip with at most one keyframe pops
// in and out in steps of 0.0002 of the range; one with more is sampled densely, samples closer
// than 0.0005 of the range to the one before dropped, with copies at fractions 0 and 1.
QList<PoseSample> samples(
    const TimelineClip& clip, double compositionDuration, double compositionStart, double framesPerSecond);

// The moments a text clip is drawn again: the range's and clip's ends, the pose samples, its
// entrance and exit motion steps and its word boundaries; all inside the range's window
// (1 ms slack), in time order, none dropped.
QList<PoseSample> textRasterSamples(
    const TimelineClip& clip, double compositionDuration, double compositionStart, double framesPerSecond);

// Whether the outline itself changes across the samples (kind, corner radius to the
// hundredth, sides and points clamped to 3...12, or the free path's points), so one outline
// moved by a transform no longer suffices.
bool needsShapePathMorph(const QList<PoseSample>& samples, const ShapeClipStyle& base);

// The sampling rate the writers' samples use: clamped to 12...60, not a number as 60.
double samplingRate(double framesPerSecond);

} // namespace ExportMotionSampling

} // namespace velotrine
