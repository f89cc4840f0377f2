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
// The clip's own buffer of cut spans.
constexpr int kClippedBuffer = 512;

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

ClipSpans clipSpans(const QImage& coverage)
{
    ClipSpans clip;
    int left = INT_MAX;
    int right = INT_MIN;
    int bottom = -1;
    clip.top = -1;
    for (int y = 0; y < coverage.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(y));
        const std::size_t before = clip.spans.size();
        for (int x = 0; x < coverage.width();) {
            const int alpha = int(line[x] >> 24);
            int end = x + 1;
            while (end < coverage.width() && int(line[end] >> 24) == alpha)
                ++end;
            if (alpha)
                clip.spans.push_back(Span { x, end - x, y, alpha });
            x = end;
        }
        if (clip.spans.size() == before)
            continue;
        if (clip.top < 0)
            clip.top = y;
        // Rows between are empty; each row from the top has its start.
        while (int(clip.rowStarts.size()) < y - clip.top)
            clip.rowStarts.push_back(int(before));
        clip.rowStarts.push_back(int(before));
        bottom = y;
        left = std::min(left, clip.spans[before].x);
        right = std::max(right, clip.spans.back().x + clip.spans.back().length);
    }
    clip.rowStarts.push_back(int(clip.spans.size()));
    if (bottom >= 0)
        clip.bounds = QRect(QPoint(left, clip.top), QPoint(right - 1, bottom));
    return clip;
}

Plan plan(const std::vector<Span>& rasterized, int buffer, const ClipSpans* clip, bool poolSplits, int chunk)
{
    Plan out;
    // One hand-over of `count` spans from `first` on to the blend: split for the pool, fetched.
    const auto blend = [&](int first, int count) {
        const int segments = (count + 32) / 64;
        if (poolSplits && segments > 1) {
            int c = 0;
            for (int i = 0; i < segments; ++i) {
                const int cn = (count - c) / (segments - i);
                addFetches(out.spans, first + c, first + c + cn, chunk, out.fetches);
                c += cn;
            }
        } else {
            addFetches(out.spans, first, first + count, chunk, out.fetches);
        }
    };
    const int total = int(rasterized.size());
    for (int start = 0; start < total; start += buffer) {
        const int count = std::min(buffer, total - start);
        if (!clip) {
            const int first = int(out.spans.size());
            out.spans.insert(out.spans.end(), rasterized.begin() + start, rasterized.begin() + start + count);
            blend(first, count);
            continue;
        }
        // The cut spans of this buffer, handed on in the clip's own buffers.
        int first = int(out.spans.size());
        for (int i = start; i < start + count; ++i) {
            const Span& s = rasterized[std::size_t(i)];
            const int row = s.y - clip->top;
            if (row < 0 || row + 1 >= int(clip->rowStarts.size()))
                continue;
            for (int c = clip->rowStarts[std::size_t(row)]; c < clip->rowStarts[std::size_t(row) + 1]; ++c) {
                const Span& cut = clip->spans[std::size_t(c)];
                const int x = std::max(s.x, cut.x);
                const int end = std::min(s.x + s.length, cut.x + cut.length);
                if (end <= x)
                    continue;
                const int product = s.coverage * cut.coverage;
                out.spans.push_back(Span { x, end - x, s.y, (product + (product >> 8) + 0x80) >> 8 });
                if (int(out.spans.size()) - first == kClippedBuffer) {
                    blend(first, kClippedBuffer);
                    first = int(out.spans.size());
                }
            }
        }
        if (int(out.spans.size()) > first)
            blend(first, int(out.spans.size()) - first);
    }
    return out;
}

} // namespace velotrine::ImageDrawSpans
