// The rules that keep the zoom lane's blocks apart and sized.
#include "Core/Timeline/ZoomLayout.h"

#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace velotrine {

namespace {

constexpr double kMinimum = ZoomLayout::kMinimumBlockSeconds;
constexpr double kSpacing = ZoomLayout::kSpacingSeconds;
constexpr double kTolerance = ZoomLayout::kEdgeToleranceSeconds;

double startOf(const ZoomBlock& zoom) { return zoom.range.start.seconds; }

double endOf(const ZoomBlock& zoom) { return zoom.range.end.seconds; }

MediaRange mediaRangeOf(double start, double end) { return MediaRange { MediaTime(start), MediaTime(end) }; }

QList<ZoomBlock> zoomsSortedByStart(QList<ZoomBlock> zooms)
{
    std::stable_sort(
        zooms.begin(), zooms.end(), [](const ZoomBlock& a, const ZoomBlock& b) { return startOf(a) < startOf(b); });
    return zooms;
}

// NaN as the lower bound.
double clampOrLow(double value, double low, double high)
{
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// The order in which overlapping blocks claim their place.
QList<ZoomBlock> placementOrder(const QList<ZoomBlock>& zooms, bool preferringManual)
{
    struct Entry {
        const ZoomBlock* zoom;
        QString idText;
    };
    std::vector<Entry> entries;
    entries.reserve(zooms.size());
    for (const ZoomBlock& zoom : zooms)
        entries.push_back({ &zoom, uuidString(zoom.id) });
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (preferringManual && a.zoom->isManual != b.zoom->isManual)
            return a.zoom->isManual;
        if (startOf(*a.zoom) != startOf(*b.zoom))
            return startOf(*a.zoom) < startOf(*b.zoom);
        return a.idText < b.idText;
    });
    QList<ZoomBlock> ordered;
    ordered.reserve(zooms.size());
    for (const Entry& entry : entries)
        ordered.append(*entry.zoom);
    return ordered;
}

enum class WithoutRoom { drop, keepAfterOthers };

QList<ZoomBlock> resolve(const QList<ZoomBlock>& zooms, bool preferringManual, WithoutRoom withoutRoom)
{
    double largestEnd = -std::numeric_limits<double>::infinity();
    for (const ZoomBlock& zoom : zooms)
        largestEnd = std::max(largestEnd, endOf(zoom));
    // Room to spare after the last block, so that a displaced block can still find a place.
    const double horizon = zooms.isEmpty() ? 4.4 : largestEnd + 3.4 + 1.0;

    QList<ZoomBlock> placed;
    placed.reserve(zooms.size());
    for (ZoomBlock zoom : placementOrder(zooms, preferringManual)) {
        const double start = startOf(zoom);
        const double end = endOf(zoom);
        const double limit = std::max(horizon, end);
        std::optional<MediaRange> range
            = ZoomLayout::fitNewRange(start, std::max(end - start, kMinimum), placed, limit);
        if (!range && withoutRoom == WithoutRoom::keepAfterOthers) {
            range = ZoomLayout::fitNewRange(start, kMinimum, placed, limit + (end - start) + 1.0);
            if (!range) {
                double after = kSpacing;
                if (!placed.isEmpty()) {
                    double lastEnd = -std::numeric_limits<double>::infinity();
                    for (const ZoomBlock& other : placed)
                        lastEnd = std::max(lastEnd, endOf(other));
                    after = std::max(lastEnd + kSpacing, 0.0);
                }
                range = mediaRangeOf(after, after + kMinimum);
            }
        }
        if (!range)
            continue;
        zoom.range = *range;
        placed.append(zoom);
    }
    return zoomsSortedByStart(placed);
}

} // namespace

std::optional<MediaRange> ZoomLayout::fitNewRange(
    double preferredStart, double preferredDuration, const QList<ZoomBlock>& among, double timelineEnd)
{
    const double start = std::isnan(preferredStart) ? 0 : preferredStart;
    const double duration = std::max(preferredDuration, kMinimum);
    const double limit = std::max(start + kMinimum, timelineEnd);
    const QList<ZoomBlock> blocks = zoomsSortedByStart(among);
    double cursor = std::max(start, 0.0);

    // Push the cursor out of every block that covers it, and out of the spacing after a
    // block's end, so that the new block keeps its distance on both sides.
    for (const ZoomBlock& block : blocks) {
        if (startOf(block) - kTolerance <= cursor && cursor < endOf(block) + kSpacing - kTolerance)
            cursor = endOf(block) + kSpacing;
    }

    qsizetype next = 0;
    while (next < blocks.size() && startOf(blocks[next]) < cursor - kTolerance)
        ++next;

    for (;;) {
        const double edge = next < blocks.size() ? startOf(blocks[next]) : limit;
        const double gap = edge - kSpacing - cursor;
        if (gap >= kMinimum)
            return mediaRangeOf(cursor, cursor + std::min(gap, duration));
        if (next >= blocks.size())
            return std::nullopt;
        cursor = endOf(blocks[next]) + kSpacing;
        ++next;
        if (!(cursor < limit - kMinimum))
            return std::nullopt;
    }
}

MediaRange ZoomLayout::clampRange(const MediaRange& range, const QUuid& id, const QList<ZoomBlock>& among,
    const QSet<QUuid>& excluding, std::optional<double> timelineEnd, ResizeMode mode)
{
    QList<ZoomBlock> others;
    for (const ZoomBlock& block : among) {
        if (block.id != id && !excluding.contains(block.id))
            others.append(block);
    }
    others = zoomsSortedByStart(others);

    const double s0 = std::max(range.start.seconds, 0.0);
    const double longEnough = std::max(range.end.seconds, s0 + kMinimum);
    const double e0 = timelineEnd ? std::min(std::max(*timelineEnd, s0 + kMinimum), longEnough) : longEnough;

    const ZoomBlock* previous = nullptr;
    const ZoomBlock* following = nullptr;
    for (const ZoomBlock& other : others) {
        if (endOf(other) <= s0 + kTolerance)
            previous = &other;
        if (!following && startOf(other) >= e0 - kTolerance)
            following = &other;
    }

    const double lo = previous ? endOf(*previous) + kSpacing : 0;
    const bool bounded = following || timelineEnd;
    const double hi = following ? startOf(*following) - kSpacing : (timelineEnd ? *timelineEnd : 0);

    double st = 0;
    double en = 0;
    const auto applyLengthRule = [&] {
        if (en - st < kMinimum) {
            en = st + kMinimum;
            if (bounded && hi < en) {
                st = std::max(hi - kMinimum, lo);
                en = hi;
            }
        }
    };
    switch (mode) {
    case ResizeMode::move: {
        // The dragged length, not the one left after clipping the edges at 0 and the timeline
        // end: a block pushed against either edge stops there instead of shrinking.
        const double length = range.end.seconds - range.start.seconds;
        const double duration = std::isnan(length) ? kMinimum : std::max(length, kMinimum);
        st = std::max(lo, s0);
        if (bounded)
            st = std::min(st, std::max(lo, hi - duration));
        if (timelineEnd)
            st = std::min(st, std::max(*timelineEnd - duration, 0.0));
        en = st + duration;
        if (bounded && hi < en) {
            st = std::max(lo, hi - duration);
            en = hi;
        }
        break;
    }
    case ResizeMode::leading:
        en = bounded ? std::min(hi, e0) : e0;
        st = std::min(std::max(en - kMinimum, lo), std::max(lo, s0));
        applyLengthRule();
        break;
    case ResizeMode::trailing:
        st = std::max(lo, s0);
        en = std::max(e0, st + kMinimum);
        if (bounded)
            en = std::min(en, std::max(hi, st + kMinimum));
        break;
    case ResizeMode::fit:
        st = std::max(lo, s0);
        en = bounded ? std::min(hi, e0) : e0;
        applyLengthRule();
        break;
    }
    // No room between the neighbours: leave the edit as it came, the overlap pass sorts it out.
    if (en - st < kMinimum - 0.0001)
        return range;
    return mediaRangeOf(st, en);
}

QList<ZoomBlock> ZoomLayout::resolveOverlaps(const QList<ZoomBlock>& zooms, bool preferringManual)
{
    return resolve(zooms, preferringManual, WithoutRoom::drop);
}

QList<ZoomBlock> ZoomLayout::resolveOverlapsPreservingAll(const QList<ZoomBlock>& zooms, bool preferringManual)
{
    return resolve(zooms, preferringManual, WithoutRoom::keepAfterOthers);
}

ZoomLayout::TransitionDurations ZoomLayout::clampTransitions(double entry, double exit, double blockDuration)
{
    double in = clampOrLow(entry, 0.05, 8);
    double out = clampOrLow(exit, 0.05, 8);
    const double length = std::isnan(blockDuration) ? 0.12 : std::max(blockDuration, 0.12);
    const double room = std::max(length - std::min(0.08 * length, 0.12), 0.001);
    if (in + out > room) {
        const double factor = room / (in + out);
        in *= factor;
        out *= factor;
    }
    return { in, out };
}

ZoomLayout::TransitionDurations ZoomLayout::suggestedTransition(
    ZoomMotionStyle style, double magnification, double blockDuration)
{
    // 0 at 1.15x or less (about 0.087 there), 1 at 5x: transitions grow with the zoom's depth.
    const double a = std::log(std::max(magnification, 1.15)) / std::log(5.0);
    double entry = 0;
    double exit = 0;
    switch (style) {
    case ZoomMotionStyle::cinematic:
        entry = 2.4 * a + 0.75;
        exit = 1.12 * entry;
        break;
    case ZoomMotionStyle::smooth:
        entry = 1.05 * a + 0.42;
        exit = 1.06 * entry;
        break;
    case ZoomMotionStyle::slide:
        entry = 0.55 * a + 0.26;
        exit = 0.48 * a + 0.3;
        break;
    case ZoomMotionStyle::basic:
        entry = 0.38 * a + 0.22;
        exit = entry;
        break;
    }
    return clampTransitions(entry, exit, blockDuration);
}

QString ZoomLayout::magnificationLabel(double strength)
{
    const double tenths = std::round(10 * magnification(strength)) / 10;
    const double whole = std::round(tenths);
    if (std::abs(tenths - whole) < 0.05)
        return QString::number(static_cast<long long>(whole)) + QChar(0x00D7);
    return QString::number(tenths, 'f', 1) + QChar(0x00D7);
}

} // namespace velotrine
