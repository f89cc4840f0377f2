#include "Core/Export/ExportMotionSampling.h"

#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Models/TextClipStyle.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velotrine::ExportMotionSampling {

namespace {

// The range, the clip and the rate the three operations share.
struct Span {
    double d = 0.001;
    double s = 0;
    double e = 0.001;
    double cs = 0;
    double cd = 0;
    double ce = 0.001;
    double rate = 60;

    bool inWindow(double t) const { return t >= s - 0.001 && t <= e + 0.001; }
    bool outsideClip(double t) const { return t < cs - 0.001 || t > ce + 0.001; }
};

Span spanOf(const TimelineClip& clip, double compositionDuration, double compositionStart, double framesPerSecond)
{
    Span span;
    span.d = compositionDuration > 0.001 ? compositionDuration : 0.001;
    span.s = compositionStart > 0 ? compositionStart : 0;
    span.e = span.s + span.d;
    span.cs = clip.start.seconds;
    span.cd = clip.duration.seconds;
    span.ce = span.cs + std::max(span.cd, 0.001);
    span.rate = samplingRate(framesPerSecond);
    return span;
}

double roundedToMillisecond(double t) { return std::round(t * 1000) / 1000; }

double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }

LayerTransform poseAt(const TimelineClip& clip, double t)
{
    return LayerKeyframeSampler::transform(t - clip.start.seconds, clip.transform, clip.keyframes, clip.autoAnimate);
}

std::optional<ShapeClipStyle> shapeAt(const TimelineClip& clip, double t)
{
    return LayerKeyframeSampler::shapeStyle(t - clip.start.seconds, clip.shapeStyle, clip.keyframes, clip.autoAnimate);
}

// Rounded to the millisecond, without duplicates, ascending.
QList<double> orderedTimes(const QList<double>& candidates)
{
    std::set<double> unique;
    for (double t : candidates)
        unique.insert(roundedToMillisecond(t));
    return QList<double>(unique.begin(), unique.end());
}

QList<PoseSample> steadySamples(const TimelineClip& clip, const Span& span)
{
    if (span.cs <= span.s + 0.02 && span.ce >= span.e - 0.02)
        return {};
    const double at = std::min(std::max(span.cs, span.s), span.ce);
    const LayerTransform shown = poseAt(clip, at);
    LayerTransform hidden = shown;
    hidden.opacity = 0;
    const std::optional<ShapeClipStyle> style = shapeAt(clip, at);
    const double fs = (span.cs - span.s) / span.d;
    const double fe = (span.ce - span.s) / span.d;

    QList<PoseSample> result;
    const auto add = [&](double fraction, const LayerTransform& pose) {
        result.append(PoseSample { fraction, fraction * span.d, pose, style });
    };
    if (span.cs > span.s + 0.02) {
        add(0, hidden);
        add(clamp01(fs - 0.0002), hidden);
        add(clamp01(fs), shown);
    } else {
        add(0, shown);
    }
    if (span.ce < span.e - 0.02) {
        add(clamp01(fe), shown);
        add(clamp01(fe + 0.0002), hidden);
        add(1, hidden);
    } else {
        add(1, shown);
    }
    return result;
}

QList<PoseSample> denseSamples(const TimelineClip& clip, const Span& span)
{
    const long long n = std::max(static_cast<long long>(std::llround(span.rate * span.cd)), 2LL);
    QList<double> candidates { span.s, span.e };
    const auto addInWindow = [&](double t) {
        if (span.inWindow(t))
            candidates.append(t);
    };
    addInWindow(span.cs);
    addInWindow(span.ce);
    for (long long i = 0; i <= n; ++i)
        addInWindow(span.cs + double(i) * span.cd / double(n));
    for (const LayerKeyframe& key : clip.keyframes)
        addInWindow(span.cs + key.time);

    QList<PoseSample> kept;
    for (double time : orderedTimes(candidates)) {
        const double t = std::clamp(time, span.s, span.e);
        const double f = (t - span.s) / span.d;
        // The slack keeps a step of exactly 0.0005 of the range that rounding makes a hair short.
        if (!kept.isEmpty() && std::abs(f - kept.last().fraction) < 0.0005 - 1e-9)
            continue;
        LayerTransform pose = poseAt(clip, t);
        if (span.outsideClip(t))
            pose.opacity = 0;
        kept.append(PoseSample { f, t - span.s, pose, shapeAt(clip, t) });
    }
    if (!kept.isEmpty() && kept.first().fraction > 0.0001) {
        PoseSample first = kept.first();
        first.fraction = 0;
        first.timelineTime = 0;
        kept.prepend(first);
    }
    if (!kept.isEmpty() && kept.last().fraction < 0.9999) {
        PoseSample last = kept.last();
        last.fraction = 1;
        last.timelineTime = span.d;
        kept.append(last);
    }
    return kept;
}

// The n + 1 even steps from a to b, n = ceil(rate x (b - a)) and at least 1.
void appendSteps(QList<double>& times, double a, double b, double rate)
{
    if (b < a)
        return;
    const long long n = std::max(static_cast<long long>(std::ceil(rate * (b - a))), 1LL);
    for (long long i = 0; i <= n; ++i)
        times.append(a + double(i) * (b - a) / double(n));
}

} // namespace

double samplingRate(double framesPerSecond)
{
    if (std::isnan(framesPerSecond))
        return 60;
    return std::clamp(framesPerSecond, 12.0, 60.0);
}

QList<PoseSample> samples(
    const TimelineClip& clip, double compositionDuration, double compositionStart, double framesPerSecond)
{
    const Span span = spanOf(clip, compositionDuration, compositionStart, framesPerSecond);
    if (clip.keyframes.size() < 2)
        return steadySamples(clip, span);
    return denseSamples(clip, span);
}

QList<PoseSample> textRasterSamples(
    const TimelineClip& clip, double compositionDuration, double compositionStart, double framesPerSecond)
{
    const Span span = spanOf(clip, compositionDuration, compositionStart, framesPerSecond);
    const TextClipStyle style = clip.textStyle.value_or(TextClipStyle::titleDefault(QStringLiteral("Title")));

    QList<double> candidates { span.s, span.e, span.cs, span.ce };
    for (const PoseSample& sample : samples(clip, compositionDuration, compositionStart, framesPerSecond))
        candidates.append(span.s + sample.timelineTime);
    if (style.entrance != TextClipStyle::Motion::none)
        appendSteps(candidates, std::max(span.s, span.cs),
            std::min(span.cs + std::min(style.entranceDuration, span.cd), span.e), span.rate);
    if (style.exit != TextClipStyle::Motion::none)
        appendSteps(candidates, std::max(span.s, span.ce - std::min(style.exitDuration, span.cd)),
            std::min(span.ce, span.e), span.rate);
    if (style.wordEmphasis != TextClipStyle::WordEmphasis::none) {
        const QList<CaptionWordTiming> words = style.wordTimings.isEmpty()
            ? TextClipStyle::evenWordTimings(style.displayText(), span.cd)
            : style.wordTimings;
        for (const CaptionWordTiming& word : words) {
            candidates.append(span.cs + std::max(word.start - 0.001, 0.0));
            candidates.append(span.cs + word.start);
            candidates.append(span.cs + word.end);
        }
    }

    QList<PoseSample> result;
    for (double t : orderedTimes(candidates)) {
        if (!span.inWindow(t))
            continue;
        LayerTransform pose = poseAt(clip, t);
        if (span.outsideClip(t))
            pose.opacity = 0;
        const double timelineTime = std::clamp(t - span.s, 0.0, span.d);
        result.append(PoseSample { timelineTime / span.d, timelineTime, pose, std::nullopt });
    }
    return result;
}

bool needsShapePathMorph(const QList<PoseSample>& samples, const ShapeClipStyle& base)
{
    if (samples.size() < 2)
        return false;
    std::set<ShapeClipStyle::Kind> kinds;
    std::set<long long> radii;
    std::set<qint64> sides;
    std::set<qint64> points;
    for (const PoseSample& sample : samples) {
        const ShapeClipStyle& style = sample.shapeStyle ? *sample.shapeStyle : base;
        kinds.insert(style.kind);
        radii.insert(std::llround(style.cornerRadius * 100));
        sides.insert(std::clamp<qint64>(style.polygonSides, 3, 12));
        points.insert(std::clamp<qint64>(style.starPoints, 3, 12));
        // PathPoint equality is exact, and a value that is not a number equals nothing.
        if (style.pathPoints != base.pathPoints)
            return true;
    }
    return kinds.size() > 1 || radii.size() > 1 || sides.size() > 1 || points.size() > 1;
}

} // namespace velotrine::ExportMotionSampling
