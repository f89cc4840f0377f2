#include "Core/Models/LayerKeyframeSampler.h"

#include "Core/Models/ColorHex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velotrine::LayerKeyframeSampler {
namespace {

bool earlier(const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; }

// The keyframes in time order, stable for equal times. A list already in order is read in
// place; only an unordered one is indexed through a sorted copy of pointers.
class SortedKeyframes {
public:
    explicit SortedKeyframes(const QList<LayerKeyframe>& list)
        : m_list(list)
    {
        if (std::is_sorted(list.begin(), list.end(), earlier))
            return;
        m_order.reserve(size_t(list.size()));
        for (const LayerKeyframe& keyframe : list)
            m_order.push_back(&keyframe);
        std::stable_sort(m_order.begin(), m_order.end(),
            [](const LayerKeyframe* a, const LayerKeyframe* b) { return a->time < b->time; });
    }

    qsizetype size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    const LayerKeyframe& operator[](qsizetype i) const { return m_order.empty() ? m_list[i] : *m_order[size_t(i)]; }
    const LayerKeyframe& front() const { return (*this)[0]; }
    const LayerKeyframe& back() const { return (*this)[size() - 1]; }

    // Index of the earliest keyframe with this id, or -1.
    qsizetype indexOf(const QUuid& id) const
    {
        for (qsizetype i = 0; i < size(); ++i) {
            if ((*this)[i].id == id)
                return i;
        }
        return -1;
    }

private:
    const QList<LayerKeyframe>& m_list;
    std::vector<const LayerKeyframe*> m_order;
};

// Where a time falls among the keyframes.
struct Segment {
    enum class Kind { none, single, hold, blend };
    Kind kind = Kind::none;
    const LayerKeyframe* a = nullptr; // the keyframe, for single and hold
    const LayerKeyframe* b = nullptr;
    double eased = 0;
};

Segment findSegment(const SortedKeyframes& keys, double t, bool autoAnimate)
{
    if (keys.isEmpty())
        return {};
    if (keys.front().time >= t)
        return { Segment::Kind::single, &keys.front() };
    if (keys.back().time <= t)
        return { Segment::Kind::single, &keys.back() };
    // The first pair with a.time <= t <= b.time: b is the first keyframe at or after t.
    qsizetype lo = 1;
    qsizetype hi = keys.size() - 1;
    while (lo < hi) {
        const qsizetype mid = (lo + hi) / 2;
        if (keys[mid].time >= t)
            hi = mid;
        else
            lo = mid + 1;
    }
    const LayerKeyframe& a = keys[lo - 1];
    const LayerKeyframe& b = keys[lo];
    if (!(a.time <= t && t <= b.time)) // only a NaN time gets here
        return { Segment::Kind::single, &keys.front() };
    if (!autoAnimate)
        return { Segment::Kind::hold, &a, &b };
    const double p = std::clamp((t - a.time) / std::max(b.time - a.time, 0.0001), 0.0, 1.0);
    return { Segment::Kind::blend, &a, &b, easedProgress(b, p) };
}

double unitClamp(double e) { return std::isnan(e) ? 0.0 : std::clamp(e, 0.0, 1.0); }

double mix(double a, double b, double e) { return a + (b - a) * e; }

template <typename T> const T& pick(const T& a, const T& b, double e) { return e < 0.5 ? a : b; }

double cropEdgeSum(const LayerTransform& t) { return t.cropLeft + t.cropRight + t.cropTop + t.cropBottom; }

void copyCrop(LayerTransform& into, const LayerTransform& from)
{
    into.cropLeft = from.cropLeft;
    into.cropRight = from.cropRight;
    into.cropTop = from.cropTop;
    into.cropBottom = from.cropBottom;
}

const LayerTransform& cropSide(const LayerTransform& a, const LayerTransform& b, double e)
{
    const double difference = std::abs(a.cropLeft - b.cropLeft) + std::abs(a.cropRight - b.cropRight)
        + std::abs(a.cropTop - b.cropTop) + std::abs(a.cropBottom - b.cropBottom);
    if (difference < 0.002)
        return a;
    const bool aCropped = cropEdgeSum(a) > 0.001;
    const bool bCropped = cropEdgeSum(b) > 0.001;
    if (aCropped != bCropped)
        return aCropped ? a : b;
    return pick(a, b, e);
}

std::optional<PathTangent> mixHandle(const std::optional<PathTangent>& a, const std::optional<PathTangent>& b, double e)
{
    if (a && b)
        return PathTangent { mix(a->dx, b->dx, e), mix(a->dy, b->dy, e) };
    if (a)
        return e < 0.5 ? a : std::nullopt;
    if (b)
        return e < 0.5 ? std::nullopt : b;
    return std::nullopt;
}

bool isBoxKind(ShapeClipStyle::Kind kind)
{
    using Kind = ShapeClipStyle::Kind;
    return kind == Kind::rectangle || kind == Kind::roundedRectangle || kind == Kind::ellipse || kind == Kind::circle;
}

double equivalentRadius(const ShapeClipStyle& style)
{
    using Kind = ShapeClipStyle::Kind;
    if (style.kind == Kind::ellipse || style.kind == Kind::circle)
        return 0.5;
    return std::isnan(style.cornerRadius) ? 0.0 : std::clamp(style.cornerRadius, 0.0, 0.5);
}

qint64 mixCount(qint64 a, qint64 b, double e)
{
    const double from = double(std::clamp<qint64>(a, 3, 12));
    const double to = double(std::clamp<qint64>(b, 3, 12));
    return qint64(std::round(mix(from, to, e)));
}

// The style a keyframe stands for: its own, or the base.
template <typename Style>
const std::optional<Style>& styleOrBase(const std::optional<Style>& own, const std::optional<Style>& base)
{
    return own ? own : base;
}

template <typename Style, typename Member, typename Blend>
std::optional<Style> sampleStyle(double t, const std::optional<Style>& base, const QList<LayerKeyframe>& keyframes,
    bool autoAnimate, Member member, Blend blend)
{
    const SortedKeyframes keys(keyframes);
    const Segment segment = findSegment(keys, t, autoAnimate);
    switch (segment.kind) {
    case Segment::Kind::none:
        return base;
    case Segment::Kind::single:
        return styleOrBase(segment.a->*member, base);
    case Segment::Kind::hold: {
        const auto& a = styleOrBase(segment.a->*member, base);
        return a ? a : segment.b->*member;
    }
    case Segment::Kind::blend: {
        const auto& a = styleOrBase(segment.a->*member, base);
        const auto& b = styleOrBase(segment.b->*member, base);
        if (a && b)
            return blend(*a, *b, segment.eased);
        return a ? a : b;
    }
    }
    return base;
}

} // namespace

double easedProgress(const LayerKeyframe& to, double p)
{
    if (to.easing == ZoomEasing::linear)
        return p;
    if (to.easing == ZoomEasing::bezier)
        return to.bezier.evaluate(p);
    return namedCurve(to.easing)->evaluate(p);
}

LayerTransform transform(
    double localTime, const LayerTransform& base, const QList<LayerKeyframe>& keyframes, bool autoAnimate)
{
    const SortedKeyframes keys(keyframes);
    const Segment segment = findSegment(keys, localTime, autoAnimate);
    switch (segment.kind) {
    case Segment::Kind::none:
        return base;
    case Segment::Kind::single:
    case Segment::Kind::hold:
        return segment.a->transform;
    case Segment::Kind::blend:
        return lerp(segment.a->transform, segment.b->transform, segment.eased);
    }
    return base;
}

std::optional<ShapeClipStyle> shapeStyle(double localTime, const std::optional<ShapeClipStyle>& base,
    const QList<LayerKeyframe>& keyframes, bool autoAnimate)
{
    return sampleStyle(localTime, base, keyframes, autoAnimate, &LayerKeyframe::shapeStyle, lerpStyle);
}

std::optional<TextClipStyle> textStyle(
    double localTime, const std::optional<TextClipStyle>& base, const QList<LayerKeyframe>& keyframes, bool autoAnimate)
{
    std::optional<TextClipStyle> result
        = sampleStyle(localTime, base, keyframes, autoAnimate, &LayerKeyframe::textStyle, lerpTextStyle);
    if (result && base) {
        // Keyframes never change the words, their timing, the path or the motion.
        result->text = base->text;
        result->maxLines = base->maxLines;
        result->maxWords = base->maxWords;
        result->wordEmphasis = base->wordEmphasis;
        result->highlightHex = base->highlightHex;
        result->activeWord = base->activeWord;
        result->spokenWord = base->spokenWord;
        result->upcomingWord = base->upcomingWord;
        result->wordTimings = base->wordTimings;
        result->pathClipID = base->pathClipID;
        result->pathOffset = base->pathOffset;
        result->entrance = base->entrance;
        result->exit = base->exit;
        result->entranceDuration = base->entranceDuration;
        result->exitDuration = base->exitDuration;
    }
    return result;
}

LayerTransform lerp(const LayerTransform& a, const LayerTransform& b, double eased)
{
    const double e = unitClamp(eased);
    LayerTransform r = a;
    r.x = mix(a.x, b.x, e);
    r.y = mix(a.y, b.y, e);
    r.rotation = mix(a.rotation, b.rotation, e);
    r.rotateX = mix(a.rotateX, b.rotateX, e);
    r.rotateY = mix(a.rotateY, b.rotateY, e);
    r.perspective = mix(a.perspective, b.perspective, e);
    r.opacity = mix(a.opacity, b.opacity, e);
    r.cornerRadius = mix(a.cornerRadius, b.cornerRadius, e);
    r.invertMaskOpacity = mix(a.invertMaskOpacity, b.invertMaskOpacity, e);
    r.maskFeather = mix(a.maskFeather, b.maskFeather, e);
    r.contentOffsetX = mix(a.contentOffsetX, b.contentOffsetX, e);
    r.contentOffsetY = mix(a.contentOffsetY, b.contentOffsetY, e);

    if (a.aspectLocked && b.aspectLocked) {
        // The area follows the blended size while the aspect ratio moves linearly.
        const double ratioA = a.width / std::max(a.height, 0.001);
        const double ratioB = b.width / std::max(b.height, 0.001);
        const double ratio = mix(ratioA, ratioB, e);
        const double area = std::max(mix(a.width, b.width, e) * mix(a.height, b.height, e), 0.0001);
        r.width = std::sqrt(area * ratio);
        r.height = r.width / std::max(ratio, 0.001);
    } else {
        r.width = mix(a.width, b.width, e);
        r.height = mix(a.height, b.height, e);
    }

    const LayerTransform& side = pick(a, b, e);
    r.maskShape = side.maskShape;
    r.maskPathPoints = side.maskPathPoints;
    r.invertMask = side.invertMask;
    r.frameFillHex = side.frameFillHex;
    r.contentFit = side.contentFit;
    r.flipHorizontal = side.flipHorizontal;
    r.flipVertical = side.flipVertical;
    r.aspectLocked = side.aspectLocked;

    copyCrop(r, cropSide(a, b, e));
    return r;
}

ShapeClipStyle lerpStyle(const ShapeClipStyle& a, const ShapeClipStyle& b, double eased)
{
    using Kind = ShapeClipStyle::Kind;
    const double e = unitClamp(eased);
    ShapeClipStyle r = a;

    if (a.kind == b.kind) {
        r.cornerRadius = mix(a.cornerRadius, b.cornerRadius, e);
    } else if (isBoxKind(a.kind) && isBoxKind(b.kind)) {
        // A rectangle rounds smoothly into an ellipse.
        r.kind = Kind::rectangle;
        r.cornerRadius = mix(equivalentRadius(a), equivalentRadius(b), e);
    } else {
        const ShapeClipStyle& side = pick(a, b, e);
        r.kind = side.kind;
        r.cornerRadius = side.cornerRadius;
    }

    if (a.kind == Kind::path && b.kind == Kind::path) {
        if (a.pathPoints.size() == b.pathPoints.size() && a.pathPoints.size() >= 2) {
            for (qsizetype i = 0; i < r.pathPoints.size(); ++i) {
                const PathPoint& pa = a.pathPoints[i];
                const PathPoint& pb = b.pathPoints[i];
                r.pathPoints[i] = PathPoint { mix(pa.x, pb.x, e), mix(pa.y, pb.y, e),
                    mixHandle(pa.handleIn, pb.handleIn, e), mixHandle(pa.handleOut, pb.handleOut, e) };
            }
        } else {
            r.pathPoints = pick(a, b, e).pathPoints;
        }
    } else if (a.kind != b.kind && r.kind == Kind::path) {
        r.pathPoints = pick(a, b, e).pathPoints;
    } else {
        r.pathPoints.clear();
    }

    r.fillHex = ColorHex::mixHex(a.fillHex, b.fillHex, e);
    r.strokeHex = ColorHex::mixHex(a.strokeHex, b.strokeHex, e);
    r.fillOpacity = mix(a.fillOpacity, b.fillOpacity, e);
    r.blurRadius = mix(a.blurRadius, b.blurRadius, e);
    r.strokeOpacity = mix(a.strokeOpacity, b.strokeOpacity, e);
    r.strokeWidth = mix(a.strokeWidth, b.strokeWidth, e);
    r.feather = mix(a.feather, b.feather, e);
    r.starInnerRadius = mix(a.starInnerRadius, b.starInnerRadius, e);
    r.strokeAlignment = pick(a.strokeAlignment, b.strokeAlignment, e);
    r.strokeJoin = pick(a.strokeJoin, b.strokeJoin, e);
    r.polygonSides = mixCount(a.polygonSides, b.polygonSides, e);
    r.starPoints = mixCount(a.starPoints, b.starPoints, e);
    r.cornerRadiusTL.reset();
    r.cornerRadiusTR.reset();
    r.cornerRadiusBL.reset();
    r.cornerRadiusBR.reset();
    return r;
}

TextClipStyle lerpTextStyle(const TextClipStyle& a, const TextClipStyle& b, double eased)
{
    const double e = unitClamp(eased);
    TextClipStyle r = a;
    r.colorHex = ColorHex::mixHex(a.colorHex, b.colorHex, e);
    r.strokeHex = ColorHex::mixHex(a.strokeHex, b.strokeHex, e);
    if (a.backgroundHex && b.backgroundHex)
        r.backgroundHex = ColorHex::mixHex(*a.backgroundHex, *b.backgroundHex, e);
    else
        r.backgroundHex = pick(a.backgroundHex, b.backgroundHex, e);

    r.fontSize = mix(a.fontSize, b.fontSize, e);
    r.fillOpacity = mix(a.fillOpacity, b.fillOpacity, e);
    r.letterSpacing = mix(a.letterSpacing, b.letterSpacing, e);
    r.lineHeight = mix(a.lineHeight, b.lineHeight, e);
    r.paragraphSpacing = mix(a.paragraphSpacing, b.paragraphSpacing, e);
    r.shadowBlur = mix(a.shadowBlur, b.shadowBlur, e);
    r.shadowOffsetX = mix(a.shadowOffsetX, b.shadowOffsetX, e);
    r.shadowOffsetY = mix(a.shadowOffsetY, b.shadowOffsetY, e);
    r.shadowOpacity = mix(a.shadowOpacity, b.shadowOpacity, e);
    r.strokeWidth = mix(a.strokeWidth, b.strokeWidth, e);
    r.strokeOpacity = mix(a.strokeOpacity, b.strokeOpacity, e);
    r.padding = mix(a.padding, b.padding, e);
    r.backgroundOpacity = mix(a.backgroundOpacity, b.backgroundOpacity, e);
    r.cornerRadius = mix(a.cornerRadius, b.cornerRadius, e);
    r.glyphBlur = mix(a.glyphBlur, b.glyphBlur, e);
    r.warpAmount = mix(a.warpAmount, b.warpAmount, e);

    const TextClipStyle& side = pick(a, b, e);
    r.fontName = side.fontName;
    r.weight = side.weight;
    r.italic = side.italic;
    r.alignment = side.alignment;
    r.verticalAlign = side.verticalAlign;
    r.textCase = side.textCase;
    r.truncate = side.truncate;
    r.maxLines = side.maxLines;
    r.boxSizing = side.boxSizing;
    r.shadow = side.shadow;
    r.strokeAlignment = side.strokeAlignment;
    r.backgroundLayout = side.backgroundLayout;
    r.bold = TextClipStyle::isBoldish(r.weight);
    return r;
}

std::optional<LayerKeyframe> motionDestinationKeyframe(
    double localTime, const QList<LayerKeyframe>& keyframes, const QSet<QUuid>& selectedIDs)
{
    const SortedKeyframes keys(keyframes);
    if (keys.isEmpty())
        return std::nullopt;
    if (keys.size() == 1)
        return keys.front();
    // The first keyframe shapes no motion: it stands for the one after it.
    auto destination = [&](qsizetype index) { return index == 0 ? keys[1] : keys[index]; };
    if (!selectedIDs.isEmpty()) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (selectedIDs.contains(keys[i].id))
                return destination(i);
        }
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (std::abs(keys[i].time - localTime) <= 0.05)
            return destination(i);
    }
    if (keys.front().time >= localTime)
        return keys[1];
    for (qsizetype i = 1; i < keys.size(); ++i) {
        if (keys[i].time > localTime)
            return keys[i];
    }
    return keys.back();
}

namespace {

int neighbourCount(int limit) { return std::clamp(limit, 0, 10); }

QList<LayerKeyframe> before(const SortedKeyframes& keys, qsizetype index, int count)
{
    QList<LayerKeyframe> result;
    for (qsizetype i = index - 1; i >= 0 && result.size() < count; --i)
        result.append(keys[i]);
    return result;
}

QList<LayerKeyframe> after(const SortedKeyframes& keys, qsizetype index, int count)
{
    QList<LayerKeyframe> result;
    for (qsizetype i = index + 1; i < keys.size() && result.size() < count; ++i)
        result.append(keys[i]);
    return result;
}

qsizetype earliestWithin(const SortedKeyframes& keys, double t, double tolerance)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (std::abs(keys[i].time - t) <= tolerance)
            return i;
    }
    return -1;
}

} // namespace

QList<LayerKeyframe> previousKeyframes(const QUuid& keyID, const QList<LayerKeyframe>& keyframes, int limit)
{
    const SortedKeyframes keys(keyframes);
    const qsizetype index = keys.indexOf(keyID);
    if (index <= 0 || limit <= 0)
        return {};
    return before(keys, index, neighbourCount(limit));
}

QList<LayerKeyframe> nextKeyframes(const QUuid& keyID, const QList<LayerKeyframe>& keyframes, int limit)
{
    const SortedKeyframes keys(keyframes);
    const qsizetype index = keys.indexOf(keyID);
    if (index < 0 || index == keys.size() - 1 || limit <= 0)
        return {};
    return after(keys, index, neighbourCount(limit));
}

QList<LayerKeyframe> previousKeyframes(
    double localTime, const QList<LayerKeyframe>& keyframes, int limit, double tolerance)
{
    if (keyframes.size() < 2 || limit <= 0)
        return {};
    const SortedKeyframes keys(keyframes);
    const int count = neighbourCount(limit);
    const qsizetype near = earliestWithin(keys, localTime, tolerance);
    if (near >= 0)
        return previousKeyframes(keys[near].id, keyframes, count);
    qsizetype end = 0; // one past the last keyframe before the time
    while (end < keys.size() && keys[end].time < localTime - tolerance)
        ++end;
    return before(keys, end, count);
}

QList<LayerKeyframe> nextKeyframes(double localTime, const QList<LayerKeyframe>& keyframes, int limit, double tolerance)
{
    if (keyframes.size() < 2 || limit <= 0)
        return {};
    const SortedKeyframes keys(keyframes);
    const int count = neighbourCount(limit);
    const qsizetype near = earliestWithin(keys, localTime, tolerance);
    if (near >= 0)
        return nextKeyframes(keys[near].id, keyframes, count);
    qsizetype first = 0;
    while (first < keys.size() && !(keys[first].time > localTime + tolerance))
        ++first;
    return after(keys, first - 1, count);
}

} // namespace velotrine::LayerKeyframeSampler
