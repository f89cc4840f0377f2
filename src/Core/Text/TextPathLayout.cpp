#include "Core/Text/TextPathLayout.h"

#include <QRectF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace velotrine::TextPathLayout {

namespace {

struct Segment {
    QPointF start;
    QPointF end;
    double length = 0;
};

struct Polyline {
    QList<Segment> segments;
    QList<double> ends; // cumulative length at the end of each segment
    double total = 0;
};

Polyline polyline(const QList<QPointF>& points)
{
    Polyline result;
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!(length > 0.2)) // short (and non-finite) segments are dropped
            continue;
        result.segments.append({ a, b, length });
        result.total += length;
        result.ends.append(result.total);
    }
    return result;
}

} // namespace

QList<WordRange> graphemeClusters(QStringView text)
{
    QList<WordRange> clusters;
    if (text.isEmpty())
        return clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        if (next > start)
            clusters.append({ start, next - start });
        start = next;
    }
    return clusters;
}

QList<GlyphPlacement> place(QStringView text, const Measurer& measure, const QList<QPointF>& points, double startT,
    TextClipStyle::Alignment alignment)
{
    QList<GlyphPlacement> placements;
    if (points.size() < 2 || text.isEmpty())
        return placements;
    const Polyline line = polyline(points);
    if (!(line.total > 1))
        return placements;

    const QList<WordRange> clusters = graphemeClusters(text);
    QList<double> advances;
    advances.reserve(clusters.size());
    double sum = 0;
    for (const WordRange& cluster : clusters) {
        const double advance = std::max(measure(text.mid(cluster.location, cluster.length)), 0.5);
        advances.append(advance);
        sum += advance;
    }
    const double k = sum > line.total && sum > 0 ? line.total / sum : 1.0;
    double distance = startT * line.total;
    if (alignment == TextClipStyle::Alignment::center)
        distance += (line.total - sum * k) / 2;
    else if (alignment == TextClipStyle::Alignment::right)
        distance += line.total - sum * k;

    placements.reserve(clusters.size());
    for (qsizetype i = 0; i < clusters.size(); ++i) {
        const double scaled = k * advances[i];
        const double centre = std::clamp(distance + scaled / 2, 0.0, line.total);
        // The first segment whose end reaches the centre.
        const auto found = std::lower_bound(line.ends.cbegin(), line.ends.cend(), centre);
        GlyphPlacement placement;
        placement.start = clusters[i].location;
        placement.length = clusters[i].length;
        placement.width = advances[i];
        if (found == line.ends.cend()) {
            const Segment& last = line.segments.last();
            placement.position = last.end;
            placement.angle = std::atan2(last.end.y() - last.start.y(), last.end.x() - last.start.x());
        } else {
            const qsizetype index = found - line.ends.cbegin();
            const Segment& segment = line.segments[index];
            const double before = *found - segment.length;
            const double remaining = centre - before;
            const double fraction = segment.length > 0.001 ? remaining / segment.length : 0;
            placement.position = segment.start + (segment.end - segment.start) * fraction;
            placement.angle = std::atan2(segment.end.y() - segment.start.y(), segment.end.x() - segment.start.x());
        }
        placements.append(placement);
        distance += scaled;
    }
    return placements;
}

QList<QPointF> archWarpPoints(const QRectF& box, double amount)
{
    const double a = std::clamp(amount, 0.0, 1.0);
    QList<QPointF> points;
    points.reserve(17);
    for (int i = 0; i <= 16; ++i) {
        points.append(QPointF(box.left() + (i / 16.0) * box.width(),
            box.center().y() + std::sin(-M_PI * i / 16.0) * box.height() * 0.72 * a));
    }
    return points;
}

} // namespace velotrine::TextPathLayout
