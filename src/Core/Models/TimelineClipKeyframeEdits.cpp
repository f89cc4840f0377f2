#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace velotrine {
namespace {

constexpr double kKeyframeTolerance = 0.04;
constexpr double kCollisionSeparation = 0.04;
constexpr double kMinimumPace = 0.2;
constexpr double kMaximumPace = 5;
constexpr double kMinimumSegment = 0.05;
constexpr double kRetimeEpsilon = 0.0001;
constexpr CubicBezierEasing kDefaultBezier { 0.42, 0, 0.58, 1 };

void sortByTime(QList<LayerKeyframe>& keyframes)
{
    std::stable_sort(keyframes.begin(), keyframes.end(),
        [](const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; });
}

// Keyframes that end up at or before their predecessor are pushed 0.04 s after it, never
// beyond the limit, so a burst of equal times fans out but stays inside the clip.
void separateCollisions(QList<LayerKeyframe>& keyframes, double limit)
{
    for (qsizetype i = 1; i < keyframes.size(); ++i) {
        if (keyframes[i - 1].time >= keyframes[i].time)
            keyframes[i].time = std::min(keyframes[i - 1].time + kCollisionSeparation, limit);
    }
}

double clampedLocal(double local, double duration) { return std::max(std::min(local, duration), 0.0); }

// Indices in time order, equal times in list order.
QList<qsizetype> timeOrder(const QList<LayerKeyframe>& keyframes)
{
    QList<qsizetype> order(keyframes.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(
        order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keyframes[a].time < keyframes[b].time; });
    return order;
}

CubicBezierEasing clampedBezier(const CubicBezierEasing& curve)
{
    return { std::clamp(curve.x1, 0.0, 1.0), std::clamp(curve.y1, -1.0, 2.0), std::clamp(curve.x2, 0.0, 1.0),
        std::clamp(curve.y2, -1.0, 2.0) };
}

} // namespace

QUuid TimelineClip::upsertKeyframe(double localTime, const LayerTransform& pose,
    const std::optional<ShapeClipStyle>& shape, const std::optional<TextClipStyle>& text,
    std::optional<ZoomEasing> easing, std::optional<double> pace, std::optional<QUuid> preferID)
{
    const double t = clampedLocal(localTime, duration.seconds);
    const auto existing = std::find_if(keyframes.cbegin(), keyframes.cend(),
        [&](const LayerKeyframe& keyframe) { return std::abs(keyframe.time - t) < kKeyframeTolerance; });
    const LayerKeyframe* old = existing == keyframes.cend() ? nullptr : &*existing;

    LayerKeyframe written;
    written.id = preferID ? *preferID : old ? old->id : makeUuid();
    written.time = t;
    written.transform = pose;
    written.shapeStyle = shape ? shape : old && old->shapeStyle ? old->shapeStyle : shapeStyle;
    written.textStyle = text ? text : old && old->textStyle ? old->textStyle : textStyle;
    written.easing = easing ? *easing : old ? old->easing : ZoomEasing::easeInOut;
    written.pace = pace ? *pace : old ? old->pace : 1.0;
    written.bezier = old ? old->bezier : kDefaultBezier;

    keyframes.removeIf([&](const LayerKeyframe& keyframe) { return std::abs(keyframe.time - t) < kKeyframeTolerance; });
    keyframes.append(written);
    sortByTime(keyframes);

    transform = pose;
    if (written.shapeStyle)
        shapeStyle = written.shapeStyle;
    if (written.textStyle)
        textStyle = written.textStyle;
    return written.id;
}

void TimelineClip::applyTransformEdit(
    const LayerTransform& edited, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead)
{
    bool wroteSelection = false;
    if (!selectedKeyframeIDs.isEmpty()) {
        for (LayerKeyframe& keyframe : keyframes) {
            if (selectedKeyframeIDs.contains(keyframe.id)) {
                keyframe.transform = edited;
                wroteSelection = true;
            }
        }
    }
    if (wroteSelection) {
        transform = edited;
        return;
    }
    applyCanvasTransform(edited, atPlayhead);
}

void TimelineClip::applyCanvasTransform(const LayerTransform& edited, double atPlayhead)
{
    if (keyframes.isEmpty()) {
        transform = edited;
        return;
    }
    upsertKeyframe(
        atPlayhead - start.seconds, edited, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

void TimelineClip::applyMotionEdit(std::optional<ZoomEasing> easing, std::optional<double> pace,
    std::optional<CubicBezierEasing> bezier, const QSet<QUuid>& selectedKeyframeIDs, double atPlayhead)
{
    const QList<qsizetype> order = timeOrder(keyframes);
    QList<qsizetype> targets;
    for (qsizetype index : order) {
        if (!selectedKeyframeIDs.isEmpty() && selectedKeyframeIDs.contains(keyframes[index].id)) {
            // The first keyframe closes no segment: its motion edit belongs to the second.
            const qsizetype target = index == order.front() && order.size() >= 2 ? order[1] : index;
            if (!targets.contains(target))
                targets.append(target);
        }
    }
    if (targets.isEmpty() && !keyframes.isEmpty()) {
        const auto destination
            = LayerKeyframeSampler::motionDestinationKeyframe(atPlayhead - start.seconds, keyframes, {});
        if (destination) {
            const auto found = std::find_if(keyframes.cbegin(), keyframes.cend(),
                [&](const LayerKeyframe& keyframe) { return keyframe.id == destination->id; });
            if (found != keyframes.cend())
                targets.append(found - keyframes.cbegin());
        }
    }
    if (targets.isEmpty())
        return;

    for (qsizetype index : targets) {
        if (easing)
            keyframes[index].easing = *easing;
        if (bezier)
            keyframes[index].bezier = clampedBezier(*bezier);
    }
    if (!pace)
        return;

    const double p = std::clamp(*pace, kMinimumPace, kMaximumPace);
    const QList<LayerKeyframe> before = keyframes; // times before any pace change
    for (qsizetype index : targets) {
        LayerKeyframe& keyframe = keyframes[index];
        const double oldPace = std::max(keyframe.pace, kMinimumPace);
        const qsizetype position = order.indexOf(index);
        if (position > 0) {
            const double previous = before[order[position - 1]].time;
            const double upper = position + 1 < order.size() ? before[order[position + 1]].time - kKeyframeTolerance
                                                             : duration.seconds;
            const double span = std::max(before[index].time - previous, kMinimumSegment);
            double time = previous + span * oldPace / p;
            time = std::max(time, previous + kMinimumSegment);
            keyframe.time = std::min(time, upper);
        }
        keyframe.pace = p;
    }
    sortByTime(keyframes);
}

void TimelineClip::retimeKeyframesForDurationChange(double oldDuration, double newDuration)
{
    if (keyframes.isEmpty() || oldDuration <= kRetimeEpsilon || std::abs(newDuration - oldDuration) <= kRetimeEpsilon)
        return;
    const double ratio = newDuration / oldDuration;
    for (LayerKeyframe& keyframe : keyframes)
        keyframe.time = clampedLocal(keyframe.time * ratio, newDuration);
    sortByTime(keyframes);
    separateCollisions(keyframes, newDuration);
}

void TimelineClip::setKeyframeTimes(const QHash<QUuid, double>& times)
{
    if (times.isEmpty() || keyframes.isEmpty())
        return;
    for (LayerKeyframe& keyframe : keyframes) {
        const auto found = times.constFind(keyframe.id);
        if (found != times.cend())
            keyframe.time = clampedLocal(*found, duration.seconds);
    }
    sortByTime(keyframes);
    separateCollisions(keyframes, duration.seconds);
}

void TimelineClip::stampMissingKeyframeStyles()
{
    if (!shapeStyle)
        return;
    for (LayerKeyframe& keyframe : keyframes) {
        if (!keyframe.shapeStyle)
            keyframe.shapeStyle = shapeStyle;
    }
}

void TimelineClip::stampMissingKeyframeTextStyles()
{
    if (!textStyle)
        return;
    for (LayerKeyframe& keyframe : keyframes) {
        if (!keyframe.textStyle)
            keyframe.textStyle = textStyle;
    }
}

std::optional<QUuid> TimelineClip::ensureAutoAnimatePair(std::optional<double> atPlayhead)
{
    autoAnimate = true;
    stampMissingKeyframeStyles();
    stampMissingKeyframeTextStyles();

    LayerTransform posedTransform = transform;
    std::optional<ShapeClipStyle> posedShape = shapeStyle;
    std::optional<TextClipStyle> posedText = textStyle;
    if (atPlayhead) {
        const double local = *atPlayhead - start.seconds;
        posedTransform = LayerKeyframeSampler::transform(local, transform, keyframes, true);
        if (auto sampled = LayerKeyframeSampler::shapeStyle(local, shapeStyle, keyframes, true))
            posedShape = std::move(sampled);
        if (auto sampled = LayerKeyframeSampler::textStyle(local, textStyle, keyframes, true))
            posedText = std::move(sampled);
    }

    if (keyframes.size() >= 2)
        return std::nullopt;
    if (keyframes.size() == 1) {
        const LayerKeyframe only = keyframes.front();
        const double time = only.time < duration.seconds / 2 ? duration.seconds : 0;
        return upsertKeyframe(time, only.transform, only.shapeStyle ? only.shapeStyle : posedShape,
            only.textStyle ? only.textStyle : posedText, ZoomEasing::easeInOut, std::nullopt, std::nullopt);
    }
    upsertKeyframe(0, posedTransform, posedShape, posedText, ZoomEasing::easeInOut, std::nullopt, std::nullopt);
    return upsertKeyframe(
        duration.seconds, posedTransform, posedShape, posedText, ZoomEasing::easeInOut, std::nullopt, std::nullopt);
}

} // namespace velotrine
