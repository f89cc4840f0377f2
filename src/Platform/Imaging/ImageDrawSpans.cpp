#include "Platform/Imaging/ImageDrawSpans.h"

#include <QRectF>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace velotrine::ImageDrawSpans {

namespace {

// The rasterizer's fixed point (16 fraction bits, 64-bit) and the span buffer it fills
// before handing spans on.
using Fixed = std::int64_t;
constexpr Fixed kFixedOne = 1 << 16;
constexpr int kSpanBuffer = 256;

Fixed toFixed(double x)
{
    const double scaled = x * double(kFixedOne);
    if (scaled > double(INT_MAX) * double(kFixedOne))
        return Fixed(INT_MAX) * kFixedOne;
    if (scaled < double(INT_MIN) * double(kFixedOne))
        return Fixed(INT_MIN) * kFixedOne;
    return Fixed(scaled);
}

Fixed multiply(Fixed x, Fixed y) { return Fixed((static_cast<long long>(x) * static_cast<long long>(y)) >> 16); }

// Whether two coordinates fall within the same 1/64 pixel, as the rasterizer compares them.
bool sameSixtyFourth(double p1, double p2) { return int((p2 - p1) * 64.) == 0; }

// Cuts the line to `clip`; true when nothing of it is left (the rasterizer's own rule).
bool clipLine(QPointF* pt1, QPointF* pt2, const QRectF& clip)
{
    qreal& x1 = pt1->rx();
    qreal& y1 = pt1->ry();
    qreal& x2 = pt2->rx();
    qreal& y2 = pt2->ry();
    if (!qIsFinite(x1) || !qIsFinite(y1) || !qIsFinite(x2) || !qIsFinite(y2))
        return true;
    const qreal xmin = clip.left();
    const qreal xmax = clip.right();
    const qreal ymin = clip.top();
    const qreal ymax = clip.bottom();
    if (x1 < xmin) {
        if (x2 <= xmin)
            return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax)
            return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin)
            return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax)
            return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    return false;
}

// The fetches of spans [begin, end): adjacent spans of one row join, then each join is cut into
// pieces of at most `chunk` pixels.
void addFetches(const std::vector<Span>& spans, int begin, int end, int chunk, std::vector<Fetch>& out)
{
    for (int c = begin; c < end;) {
        if (spans[std::size_t(c)].length == 0) {
            ++c;
            continue;
        }
        const int x = spans[std::size_t(c)].x;
        const int y = spans[std::size_t(c)].y;
        int right = x + spans[std::size_t(c)].length;
        int last = c + 1;
        for (; last < end && spans[std::size_t(last)].y == y && spans[std::size_t(last)].x == right; ++last)
            right += spans[std::size_t(last)].length;
        for (int from = x; from < right; from += chunk) {
            const int length = std::min(chunk, right - from);
            // The spans this piece reaches.
            int first = c;
            while (spans[std::size_t(first)].x + spans[std::size_t(first)].length <= from)
                ++first;
            int stop = first;
            while (stop < last && spans[std::size_t(stop)].x < from + length)
                ++stop;
            out.push_back(Fetch { from, y, length, first, stop });
        }
        c = last;
    }
}

} // namespace

std::vector<Span> antialiasedRectangle(QPointF a, QPointF b, double heightOverWidth, const QRect& clipRect)
{
    std::vector<Span> spans;
    double width = heightOverWidth;
    if (a == b || !(width > 0.0) || clipRect.isEmpty())
        return spans;
    QPointF pa = a;
    QPointF pb = b;
    const QPointF offs = QPointF(qAbs(b.y() - a.y()), qAbs(b.x() - a.x())) * width * 0.5;
    const QRectF clip(clipRect.topLeft() - offs, clipRect.bottomRight() + QPoint(1, 1) + offs);
    if (clipLine(&pa, &pb, clip))
        return spans;
    {
        const QPointF d0 = a - b;
        const qreal w0 = d0.x() * d0.x() + d0.y() * d0.y();
        const QPointF d = pa - pb;
        const qreal w = d.x() * d.x() + d.y() * d.y();
        if (w == 0)
            return spans;
        width *= qSqrt(w0 / w);
    }
    // A rectangle's mid-line is level: the rasterizer turns it into its upright twin.
    if (!sameSixtyFourth(pa.y(), pb.y()))
        return spans;
    {
        const qreal x = (pa.x() + pb.x()) * 0.5f;
        const qreal dx = qAbs(pb.x() - pa.x()) * 0.5f;
        const qreal y = pa.y();
        const qreal dy = width * dx;
        pa = QPointF(x, y - dy);
        pb = QPointF(x, y + dy);
        width = 1 / width;
    }
    if (!sameSixtyFourth(pa.x(), pb.x()))
        return spans;
    if (pa.y() > pb.y())
        std::swap(pa, pb);
    const qreal dy = pb.y() - pa.y();
    const qreal halfWidth = 0.5f * width * dy;
    qreal left = pa.x() - halfWidth;
    qreal right = pa.x() + halfWidth;
    left = qBound(qreal(clipRect.left()), left, qreal(clipRect.right() + 1));
    right = qBound(qreal(clipRect.left()), right, qreal(clipRect.right() + 1));
    pa.ry() = qBound(qreal(clipRect.top()), pa.y(), qreal(clipRect.bottom() + 1));
    pb.ry() = qBound(qreal(clipRect.top()), pb.y(), qreal(clipRect.bottom() + 1));
    if (sameSixtyFourth(left, right) || sameSixtyFourth(pa.y(), pb.y()))
        return spans;

    const int iLeft = int(left);
    const int iRight = int(right);
    const Fixed leftWidth = Fixed(iLeft + 1) * kFixedOne - toFixed(left);
    const Fixed rightWidth = toFixed(right) - Fixed(iRight) * kFixedOne;
    Fixed coverage[3] = {};
    int x[3] = {};
    int length[3] = {};
    int n = 1;
    if (iLeft == iRight) {
        coverage[0] = leftWidth == kFixedOne ? rightWidth * 255 : (rightWidth + leftWidth - kFixedOne) * 255;
        x[0] = iLeft;
        length[0] = 1;
    } else {
        coverage[0] = leftWidth * 255;
        x[0] = iLeft;
        length[0] = 1;
        if (leftWidth == kFixedOne) {
            length[0] = iRight - iLeft;
        } else if (iRight - iLeft > 1) {
            coverage[1] = Fixed(255) * kFixedOne;
            x[1] = iLeft + 1;
            length[1] = iRight - iLeft - 1;
            ++n;
        }
        if (rightWidth) {
            coverage[n] = rightWidth * 255;
            x[n] = iRight;
            length[n] = 1;
            ++n;
        }
    }
    const Fixed top = Fixed(int(pa.y())) * kFixedOne;
    const Fixed bottom = Fixed(int(pb.y())) * kFixedOne;
    const Fixed yPa = toFixed(pa.y());
    const Fixed yPb = toFixed(pb.y());
    for (Fixed yFP = top; yFP <= bottom; yFP += kFixedOne) {
        const Fixed rowHeight = std::min(yFP + kFixedOne, yPb) - std::max(yFP, yPa);
        const int y = int(yFP >> 16);
        if (y > clipRect.bottom())
            break;
        for (int i = 0; i < n; ++i) {
            const int c = int(multiply(rowHeight, coverage[i]) >> 16);
            if (c && length[i])
                spans.push_back(Span { x[i], length[i], y, c });
        }
    }
    return spans;
}

std::vector<Fetch> fetches(const std::vector<Span>& spans, bool poolSplits, int chunk)
{
    std::vector<Fetch> out;
    const int total = int(spans.size());
    for (int start = 0; start < total; start += kSpanBuffer) {
        const int count = std::min(kSpanBuffer, total - start);
        const int segments = (count + 32) / 64;
        if (poolSplits && segments > 1) {
            int c = 0;
            for (int i = 0; i < segments; ++i) {
                const int cn = (count - c) / (segments - i);
                addFetches(spans, start + c, start + c + cn, chunk, out);
                c += cn;
            }
        } else {
            addFetches(spans, start, start + count, chunk, out);
        }
    }
    return out;
}

} // namespace velotrine::ImageDrawSpans
