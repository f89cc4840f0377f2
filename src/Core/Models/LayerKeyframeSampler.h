#pragma once

#include "Core/Models/LayerKeyframe.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

// Poses a clip at a clip-local time from its base values and keyframes. With autoAnimate
// on, values glide between neighbouring keyframes with the later keyframe's easing; off,
// each keyframe holds until the next. Keyframes may come in any order (equal times keep
// their list order). Pure functions, safe on any thread; lists already in time order are
// not copied, so sampling a frame allocates nothing on the common path.
namespace LayerKeyframeSampler {

// The base is used only when there are no keyframes.
LayerTransform transform(
    double localTime, const LayerTransform& base, const QList<LayerKeyframe>& keyframes, bool autoAnimate);
// A keyframe without a style stands for the base style.
std::optional<ShapeClipStyle> shapeStyle(double localTime, const std::optional<ShapeClipStyle>& base,
    const QList<LayerKeyframe>& keyframes, bool autoAnimate);
// Like shapeStyle, but the text content, word timing, path and motion always come from the
// base: keyframes change only the look.
std::optional<TextClipStyle> textStyle(double localTime, const std::optional<TextClipStyle>& base,
    const QList<LayerKeyframe>& keyframes, bool autoAnimate);

// The keyframe whose easing shapes the motion a motion edit is about: never the first in
// time order when there are two or more.
std::optional<LayerKeyframe> motionDestinationKeyframe(
    double localTime, const QList<LayerKeyframe>& keyframes, const QSet<QUuid>& selectedIDs);

// Neighbours for the onion-skin ghosts, nearest first, at most 10.
QList<LayerKeyframe> previousKeyframes(
    double localTime, const QList<LayerKeyframe>& keyframes, int limit, double tolerance);
QList<LayerKeyframe> nextKeyframes(
    double localTime, const QList<LayerKeyframe>& keyframes, int limit, double tolerance);
QList<LayerKeyframe> previousKeyframes(const QUuid& keyID, const QList<LayerKeyframe>& keyframes, int limit);
QList<LayerKeyframe> nextKeyframes(const QUuid& keyID, const QList<LayerKeyframe>& keyframes, int limit);

// The blends between two values at eased progress e (clamped to 0...1).
LayerTransform lerp(const LayerTransform& a, const LayerTransform& b, double e);
ShapeClipStyle lerpStyle(const ShapeClipStyle& a, const ShapeClipStyle& b, double e);
TextClipStyle lerpTextStyle(const TextClipStyle& a, const TextClipStyle& b, double e);

// The eased progress of the segment arriving at `to` at raw progress p.
double easedProgress(const LayerKeyframe& to, double p);

} // namespace LayerKeyframeSampler

} // namespace velotrine
