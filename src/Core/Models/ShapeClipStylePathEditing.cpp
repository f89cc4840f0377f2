#include "Core/Models/ShapeClipStyle.h"

#include <cmath>

namespace velotrine {
namespace {

constexpr double kPathHandleEpsilon = 0.00001;
constexpr double kInsertReach = 0.12;
constexpr double kInsertEndMargin = 0.06;
constexpr int kCurveSamples = 24;
// Points closer than a closed path's seam count as one.
constexpr double kPathDistinctDistance = 0.002;

bool counts(const std::optional<PathTangent>& handle)
{
    return handle && (std::abs(handle->dx) >= kPathHandleEpsilon || std::abs(handle->dy) >= kPathHandleEpsilon);
}

QPointF position(const PathPoint& point) { return { point.x, point.y }; }

PathTangent tangent(const QPointF& offset) { return { offset.x(), offset.y() }; }

double distance(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

struct Cubic {
    QPointF p0, p1, p2, p3;

    QPointF at(double t) const
    {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
};

struct SegmentHit {
    qsizetype segment = -1;
    double t = 0;
    double distance = 0;
    bool curved = false;
};

} // namespace

qsizetype ShapeClipStyle::editablePointCount(const QList<PathPoint>& points)
{
    const qsizetype n = points.size();
    return n > 3 && isClosed(points) ? n - 1 : n;
}

std::optional<QList<PathPoint>> ShapeClipStyle::removingPoint(qsizetype index, const QList<PathPoint>& points)
{
    const qsizetype editable = editablePointCount(points);
    if (editable < 3 || index < 0 || index >= editable)
        return std::nullopt;
    QList<PathPoint> kept = points;
    kept.removeAt(index);
    if (isClosed(points) && kept.size() >= 2)
        kept.last() = kept.first();
    // A closed triangle would leave its first point twice: an invisible path.
    qsizetype distinct = 0;
    for (qsizetype k = 0; k < kept.size() && distinct < 2; ++k) {
        bool seen = false;
        for (qsizetype j = 0; j < k && !seen; ++j)
            seen = distance(position(kept[j]), position(kept[k])) < kPathDistinctDistance;
        if (!seen)
            ++distinct;
    }
    if (distinct < 2)
        return std::nullopt;
    return kept;
}

void ShapeClipStyle::PathInsert::apply(QList<PathPoint>& points) const
{
    const qsizetype index = std::clamp<qsizetype>(insertIndex, 0, points.size());
    points.insert(index, newPoint);
    if (previousHandleOut && index > 0)
        points[index - 1].handleOut = previousHandleOut;
    if (nextHandleIn && index + 1 < points.size())
        points[index + 1].handleIn = nextHandleIn;
}

std::optional<qsizetype> ShapeClipStyle::nearestVertexIndex(
    const QPointF& point, const QList<PathPoint>& points, double threshold)
{
    const qsizetype editable = editablePointCount(points);
    std::optional<qsizetype> nearest;
    double best = 0;
    for (qsizetype i = 0; i < editable; ++i) {
        const double d = distance(position(points[i]), point);
        if (!nearest || d < best) {
            nearest = i;
            best = d;
        }
    }
    if (nearest && best < threshold)
        return nearest;
    return std::nullopt;
}

std::optional<QList<PathPoint>> ShapeClipStyle::togglingSmooth(qsizetype index, const QList<PathPoint>& points)
{
    const qsizetype editable = editablePointCount(points);
    if (index < 0 || index >= editable)
        return std::nullopt;
    QList<PathPoint> result = points;
    PathPoint& point = result[index];
    if (counts(point.handleIn) || counts(point.handleOut)) {
        point.handleIn.reset();
        point.handleOut.reset();
    } else {
        // Neighbours wrap over the editable points, an open path's ends included.
        const QPointF previous = position(points[(index + editable - 1) % editable]);
        const QPointF next = position(points[(index + 1) % editable]);
        const QPointF v = (next - previous) / 6;
        point.handleOut = tangent(v);
        point.handleIn = tangent(-v);
    }
    if (result.size() > 2 && isClosed(result))
        result.last() = result.first();
    return result;
}

std::optional<ShapeClipStyle::PathInsert> ShapeClipStyle::insertPoint(
    const QPointF& near, const QList<PathPoint>& points)
{
    if (points.size() < 2)
        return std::nullopt;
    SegmentHit best;
    auto consider = [&](qsizetype segment, double t, double d, bool curved) {
        if (best.segment < 0 || d < best.distance)
            best = { segment, t, d, curved };
    };
    auto cubicOf = [&](qsizetype k) {
        const PathPoint& a = points[k];
        const PathPoint& b = points[k + 1];
        const QPointF pa = position(a);
        const QPointF pb = position(b);
        return Cubic { pa, counts(a.handleOut) ? pa + QPointF(a.handleOut->dx, a.handleOut->dy) : pa,
            counts(b.handleIn) ? pb + QPointF(b.handleIn->dx, b.handleIn->dy) : pb, pb };
    };
    for (qsizetype k = 0; k + 1 < points.size(); ++k) {
        const PathPoint& a = points[k];
        const PathPoint& b = points[k + 1];
        if (!counts(a.handleOut) && !counts(b.handleIn)) {
            const QPointF pa = position(a);
            const QPointF ab = position(b) - pa;
            const double lengthSquared = QPointF::dotProduct(ab, ab);
            if (lengthSquared <= 0.000001)
                continue;
            const double t = std::clamp(QPointF::dotProduct(near - pa, ab) / lengthSquared, 0.0, 1.0);
            consider(k, t, distance(pa + t * ab, near), false);
            continue;
        }
        const Cubic curve = cubicOf(k);
        for (int j = 0; j <= kCurveSamples; ++j) {
            const double t = double(j) / kCurveSamples;
            consider(k, t, distance(curve.at(t), near), true);
        }
    }
    if (best.segment < 0 || !(best.distance < kInsertReach) || !(best.t > kInsertEndMargin)
        || !(best.t < 1 - kInsertEndMargin))
        return std::nullopt;

    PathInsert insert;
    insert.insertIndex = best.segment + 1;
    const double t = best.t;
    if (!best.curved) {
        const QPointF pa = position(points[best.segment]);
        const QPointF at = pa + t * (position(points[best.segment + 1]) - pa);
        insert.newPoint = PathPoint { at.x(), at.y(), std::nullopt, std::nullopt };
        return insert;
    }
    // De Casteljau: the two halves draw exactly the old curve.
    const Cubic c = cubicOf(best.segment);
    const QPointF q0 = c.p0 + t * (c.p1 - c.p0);
    const QPointF q1 = c.p1 + t * (c.p2 - c.p1);
    const QPointF q2 = c.p2 + t * (c.p3 - c.p2);
    const QPointF r0 = q0 + t * (q1 - q0);
    const QPointF r1 = q1 + t * (q2 - q1);
    const QPointF s = r0 + t * (r1 - r0);
    insert.newPoint = PathPoint { s.x(), s.y(), tangent(r0 - s), tangent(r1 - s) };
    insert.previousHandleOut = tangent(q0 - c.p0);
    insert.nextHandleIn = tangent(q2 - c.p3);
    return insert;
}

std::optional<ShapeClipStyle::PathInsert> ShapeClipStyle::insertOnLongestSegment(const QList<PathPoint>& points)
{
    if (points.size() < 2)
        return std::nullopt;
    qsizetype longest = 0;
    double longestLength = -1;
    for (qsizetype k = 0; k + 1 < points.size(); ++k) {
        const double length = distance(position(points[k]), position(points[k + 1]));
        if (length > longestLength) {
            longest = k;
            longestLength = length;
        }
    }
    const QPointF middle = (position(points[longest]) + position(points[longest + 1])) / 2;
    return insertPoint(middle, points);
}

} // namespace velotrine
