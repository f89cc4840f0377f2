#include "Platform/Imaging/ImageDrawSpans.h"

#include <QPainter>
#include <QRectF>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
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
    const int width = coverage.width();
    for (int y = 0; y < coverage.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(coverage.constScanLine(y));
        const std::size_t before = clip.spans.size();
        for (int x = 0; x < width;) {
            // The fill is white: a pixel's alpha is its whole value.
            const std::uint32_t pixel = line[x];
            const int alpha = int(pixel >> 24);
            int end = x + 1;
            while (end < width && line[end] == pixel)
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

// An opaque white fill's alpha is the clip's coverage. The engine applies an antialiased clip
// without its soft edge to a draw without antialiasing, so the fill takes the draw's hints.
// Kept for every thread: a plate's clip stays while its camera moves, and the export draws on
// passing threads.
std::shared_ptr<const ClipSpans> pathClipSpans(
    const QPainterPath& path, const QTransform& transform, QPainter::RenderHints hints, const QImage& canvas)
{
    struct Kept {
        QPainterPath path;
        QTransform transform;
        QSize size;
        qreal ratio = 1;
        QPainter::RenderHints hints;
        std::shared_ptr<const ClipSpans> spans;
    };
    static std::mutex mutex;
    static std::vector<Kept> kept; // guarded by mutex, the newest first
    constexpr std::size_t kKept = 4;
    const auto samePath = [](const QPainterPath& a, const QPainterPath& b) {
        if (a.elementCount() != b.elementCount() || a.fillRule() != b.fillRule())
            return false;
        for (int i = 0; i < a.elementCount(); ++i) {
            const QPainterPath::Element& e = a.elementAt(i);
            const QPainterPath::Element& f = b.elementAt(i);
            if (e.type != f.type || e.x != f.x || e.y != f.y)
                return false;
        }
        return true;
    };
    const auto sameTransform = [](const QTransform& a, const QTransform& b) {
        return a.m11() == b.m11() && a.m12() == b.m12() && a.m13() == b.m13() && a.m21() == b.m21()
            && a.m22() == b.m22() && a.m23() == b.m23() && a.m31() == b.m31() && a.m32() == b.m32()
            && a.m33() == b.m33();
    };
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Kept& k = kept[i];
            if (k.size == canvas.size() && k.ratio == canvas.devicePixelRatio() && k.hints == hints
                && sameTransform(k.transform, transform) && samePath(k.path, path))
                return k.spans;
        }
    }
    QImage coverage(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(canvas.devicePixelRatio());
    coverage.fill(Qt::transparent);
    {
        QPainter probe(&coverage);
        probe.setRenderHints(hints);
        probe.setTransform(transform);
        probe.setClipPath(path, Qt::IntersectClip);
        probe.resetTransform();
        const qreal ratio = canvas.devicePixelRatio();
        probe.fillRect(QRectF(0, 0, canvas.width() / ratio, canvas.height() / ratio), Qt::white);
    }
    auto spans = std::make_shared<const ClipSpans>(clipSpans(coverage));
    const std::lock_guard<std::mutex> lock(mutex);
    if (kept.size() == kKept)
        kept.pop_back();
    kept.insert(kept.begin(), Kept { path, transform, canvas.size(), canvas.devicePixelRatio(), hints, spans });
    return spans;
}

bool isRectangular(const ClipSpans& clip)
{
    if (clip.spans.empty())
        return false;
    const Span& first = clip.spans.front();
    for (std::size_t i = 0; i < clip.spans.size(); ++i) {
        const Span& s = clip.spans[i];
        if (s.x != first.x || s.length != first.length || s.y != first.y + int(i))
            return false;
    }
    return true;
}

} // namespace velotrine::ImageDrawSpans
