#include "Platform/Imaging/SmoothScaledDraw.h"

#include "Platform/Imaging/ImageDrawSpans.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/PremultipliedPixels.h"
#include "Platform/Imaging/ProcessorFeatures.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QThread>
#include <QThreadPool>
#include <QTransform>

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velotrine::SmoothScaledDraw {

namespace {

// Qt's fixed point for sample positions (16 fraction bits) and the length after which a span's
// fetch starts again from a freshly computed position (its span buffer).
constexpr int kFixedScale = 1 << 16;
constexpr int kHalfPoint = 1 << 15;
constexpr int kFetchChunk = 2048;

std::atomic<bool> g_enabled { true };
std::atomic<std::size_t> g_draws { 0 };
std::atomic<bool> g_levelsInPlace { true };
std::atomic<std::size_t> g_levelsDrawnInPlace { 0 };

// The inverse mapping from device pixels to picture pixels, as the raster engine sets it up.
struct SampleMapping {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    int fdx = 0; // the step per destination pixel, in fixed point, truncated as Qt truncates

    // The fixed-point source position of the centre of device pixel (x, y), where a fetch of
    // a span starting there begins; written as Qt writes it (same operations, same order).
    int fixedX(int x, int y) const
    {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        return int((m21 * cy + m11 * cx + dx) * kFixedScale) - kHalfPoint;
    }
    int fixedY(int x, int y) const
    {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        return int((m22 * cy + m12 * cx + dy) * kFixedScale) - kHalfPoint;
    }
    bool fitsFixedPoint(int x, int y, int length) const
    {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double fx = (m21 * cy + m11 * cx + dx) * kFixedScale;
        const double fy = (m22 * cy + m12 * cx + dy) * kFixedScale;
        const double endX = fx + std::trunc(m11 * kFixedScale) * length;
        const double low = std::min({ fx, fy, endX });
        const double high = std::max({ fx, fy, endX });
        return low >= std::numeric_limits<int>::min() && high <= std::numeric_limits<int>::max();
    }
};

// (a (256 - w) + b w) >> 8 in each channel, as Qt weighs two pixels by an 8-bit fraction.
inline std::uint32_t weighed(std::uint32_t a, std::uint32_t b, int w)
{
    const std::uint32_t rb
        = (((a & 0xff00ff) * std::uint32_t(256 - w) + (b & 0xff00ff) * std::uint32_t(w)) >> 8) & 0xff00ff;
    const std::uint32_t ag
        = ((((a >> 8) & 0xff00ff) * std::uint32_t(256 - w) + ((b >> 8) & 0xff00ff) * std::uint32_t(w)) >> 8) & 0xff00ff;
    return rb | (ag << 8);
}

using PremultipliedPixels::byteMultiplied;

// The two source rows weighed together at vertical fraction w: 8 pixels, each channel
// (t (256 - w) + b w) >> 8 in 16-bit lanes, as Qt computes it.
__attribute__((target("avx2"))) inline __m256i weighedRows(__m256i t, __m256i b, __m256i upper, __m256i lower)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), upper),
                                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), lower)),
        8);
    const __m256i high = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), upper),
                                               _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), lower)),
        8);
    return _mm256_packus_epi16(low, high);
}

// Lane i of the 16 pixels at `window`, for lanes 0...15.
__attribute__((target("avx2"))) inline __m256i pick(const std::uint32_t* window, __m256i lanes)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(first, lanes), _mm256_permutevar8x32_epi32(second, lanes),
        _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(7)));
}

// One span of one destination row: `length` pixels from a fetch that starts at fixed-point
// position fx and steps fdx (at most two source pixels, backwards for a mirror), between
// source rows `top` and `bottom` at vertical fraction disty. The rows are first weighed
// together over the source columns the span reads (clamped to the picture), then each pixel
// weighs its two columns: eight pixels read at most 16 neighbouring columns, picked by
// permutes rather than gathers.
__attribute__((target("avx2"))) void scaleSpan(const std::uint32_t* top, const std::uint32_t* bottom, int sourceWidth,
    int disty, int fx, int fdx, int length, std::uint32_t* out, std::vector<std::uint32_t>& columns)
{
    const int lastColumn = sourceWidth - 1;
    const std::int64_t end = std::int64_t(fx) + std::int64_t(length - 1) * fdx;
    const int first = int(std::min<std::int64_t>(fx, end) >> 16); // may lie left of the picture, clamped below
    const int last = int(std::max<std::int64_t>(fx, end) >> 16) + 1;
    const int count = last - first + 1;
    if (columns.size() < std::size_t(count) + 16)
        columns.resize(std::size_t(count) + 16);
    std::uint32_t* v = columns.data(); // v[i] is column first + i, clamped

    const __m256i lower = _mm256_set1_epi16(short(disty));
    const __m256i upper = _mm256_set1_epi16(short(256 - disty));
    const int inFirst = std::max(first, 0);
    const int inLast = std::min(last, lastColumn);
    int c = first;
    for (; c < inFirst; ++c)
        v[c - first] = weighed(top[0], bottom[0], disty);
    for (; c + 8 <= inLast + 1; c += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + (c - first)),
            weighedRows(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + c)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + c)), upper, lower));
    for (; c <= inLast; ++c)
        v[c - first] = weighed(top[c], bottom[c], disty);
    for (; c <= last; ++c)
        v[c - first] = weighed(top[lastColumn], bottom[lastColumn], disty);

    const __m256i zero = _mm256_setzero_si256();
    const __m256i step = _mm256_set1_epi32(fdx * 8);
    const __m256i fraction = _mm256_set1_epi32(0xffff);
    const __m256i whole = _mm256_set1_epi16(256);
    const __m256i one = _mm256_set1_epi32(1);
    __m256i position = _mm256_add_epi32(
        _mm256_set1_epi32(fx), _mm256_mullo_epi32(_mm256_set1_epi32(fdx), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    // Enlarged by 7/6 or more, eight pixels read at most eight neighbouring columns, however
    // their first falls: one window, one permute each.
    const bool narrow = std::int64_t(kFixedScale - 1) + 7 * std::int64_t(std::abs(fdx)) < 7 * std::int64_t(kFixedScale);
    // The group's lowest column: its first pixel's, or its last's when it steps backwards.
    const int lowest = fdx < 0 ? 7 * fdx : 0;
    int x = 0;
    int p = fx;
    for (; x + 8 <= length; x += 8, p += 8 * fdx) {
        const int leftmost = (p + lowest) >> 16;
        const int base = leftmost - first;
        const __m256i lanes = _mm256_sub_epi32(_mm256_srai_epi32(position, 16), _mm256_set1_epi32(leftmost));
        __m256i a;
        __m256i b;
        if (narrow) {
            const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + base));
            a = _mm256_permutevar8x32_epi32(window, lanes);
            b = _mm256_permutevar8x32_epi32(window, _mm256_add_epi32(lanes, one));
        } else {
            a = pick(v + base, lanes);
            b = pick(v + base, _mm256_add_epi32(lanes, one));
        }
        const __m256i distx = _mm256_srli_epi32(_mm256_and_si256(position, fraction), 8);
        const __m256i both = _mm256_or_si256(distx, _mm256_slli_epi32(distx, 16));
        const __m256i wLow = _mm256_unpacklo_epi32(both, both);
        const __m256i wHigh = _mm256_unpackhi_epi32(both, both);
        const __m256i low = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_sub_epi16(whole, wLow)),
                _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wLow)),
            8);
        const __m256i high = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_sub_epi16(whole, wHigh)),
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wHigh)),
            8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(low, high));
        position = _mm256_add_epi32(position, step);
    }
    for (; x < length; ++x, p += fdx) {
        const int column = (p >> 16) - first;
        out[x] = weighed(v[column], v[column + 1], (p & 0xffff) >> 8);
    }
}

// The device rectangle of the painter's clip when it is one rectangle the raster engine keeps
// as such (edges rounded to the nearest pixel), the device's whole rectangle without a clip,
// nothing when unsure.
std::optional<QRect> clipRectangle(const QPainter& painter, const QTransform& toDevice, const QRect& deviceRect)
{
    if (!painter.hasClipping())
        return deviceRect;
    if (painter.clipRegion().rectCount() != 1)
        return std::nullopt;
    const QRectF bounds = toDevice.mapRect(painter.clipBoundingRect());
    for (const double edge : { bounds.left(), bounds.top(), bounds.right(), bounds.bottom() }) {
        // The bounds come back through the inverse transform: an edge near a half pixel could
        // round either way.
        if (!std::isfinite(edge) || std::abs(edge - std::floor(edge) - 0.5) < 1e-6)
            return std::nullopt;
    }
    const QRect rounded(QPoint(qRound(bounds.left()), qRound(bounds.top())),
        QPoint(qRound(bounds.right()) - 1, qRound(bounds.bottom()) - 1));
    return rounded & deviceRect;
}

std::atomic<std::size_t> g_splitDraws { 0 };

// A split draw's threads at most, and the least it draws: each thread woken costs its wake-up
// and the caches it fills, which a layer smaller than a stage's plate does not pay back.
constexpr int kRowSplitThreads = 4;
constexpr int kRunsPerThread = 4;
constexpr qint64 kLeastPixelsToSplit = qint64(1) << 19;

// Whether a draw of `rows` rows of `width` pixels is worth splitting (within a RowSplitScope).
bool splitsRows(int rows, int width)
{
    return ThreadFlag<RowSplitTag>::isRaised() && rows >= 2 && qint64(rows) * width >= kLeastPixelsToSplit;
}

// body(begin, end) over [0, rows), split over the pool; counted.
void splitOverRows(int rows, const std::function<void(int begin, int end)>& body)
{
    g_splitDraws.fetch_add(1, std::memory_order_relaxed);
    parallelRowRuns(rows, kRowSplitThreads, kRunsPerThread, body);
}

bool drawFast(
    QPainter& painter, const QRectF& target, const QImage& picture, SourceAlpha alpha, const PathClip* pathClip)
{
    if (alpha != SourceAlpha::opaque || !g_enabled.load(std::memory_order_relaxed) || !processorHasAvx2()
        || !painter.isActive())
        return false;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32)
        return false;
    if (picture.width() < 2 || picture.height() < 2 || !(target.width() > 0) || !(target.height() > 0))
        return false;
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (!device || device->devType() != QInternal::Image || !engine || engine->type() != QPaintEngine::Raster)
        return false;
    QImage& canvas = *static_cast<QImage*>(device);
    if (canvas.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (!painter.testRenderHint(QPainter::SmoothPixmapTransform) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QTransform toDevice = painter.combinedTransform();
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // Unantialiased, a translation alone takes the rasterizer's road in Qt. A mirror across
    // steps backwards, as Qt's fetch does; one upside down is Qt's to draw.
    const bool scaled = toDevice.type() == QTransform::TxScale;
    if (!(scaled || (antialiased && toDevice.type() == QTransform::TxTranslate)) || !(std::abs(toDevice.m11()) > 0)
        || !(toDevice.m22() > 0))
        return false;

    // The raster engine's set-up of a scaled, smooth image draw, step for step.
    const QRectF source(0, 0, picture.width(), picture.height());
    const QRectF bounds = toDevice.mapRect(target);
    if (target.width() > 0x7fff || target.height() > 0x7fff || bounds.left() < -0x7fff || bounds.top() < -0x7fff
        || bounds.right() > 0x7fff || bounds.bottom() > 0x7fff || bounds.width() > 0x7fff || bounds.height() > 0x7fff
        || std::abs(toDevice.m11()) >= 512 || toDevice.m22() >= 512)
        return false;
    QTransform toPicture = toDevice;
    toPicture.translate(target.x(), target.y());
    if (target.width() != source.width() || target.height() != source.height())
        toPicture.scale(target.width() / source.width(), target.height() / source.height());
    toPicture.translate(-source.x(), -source.y());
    QTransform delta;
    delta.translate(1.0 / 65536, 1.0 / 65536);
    const QTransform inverse = (delta * toPicture).inverted();
    if (inverse.type() != QTransform::TxScale)
        return false;
    SampleMapping mapping;
    mapping.m11 = inverse.m11();
    mapping.m12 = inverse.m12();
    mapping.m21 = inverse.m21();
    mapping.m22 = inverse.m22();
    mapping.dx = inverse.dx();
    mapping.dy = inverse.dy();
    const double f1 = mapping.m11 * mapping.m11 + mapping.m21 * mapping.m21;
    const double f2 = mapping.m12 * mapping.m12 + mapping.m22 * mapping.m22;
    if (!(f1 < 1e4 && f2 < 1e4 && f1 > 1.0 / 65536 && f2 > 1.0 / 65536 && std::abs(mapping.dx) < 1e4
            && std::abs(mapping.dy) < 1e4))
        return false;
    mapping.fdx = int(mapping.m11 * kFixedScale);
    // Steps beyond two source pixels take Qt's downscaling helper, with other weights.
    if (int(mapping.m12 * kFixedScale) != 0 || mapping.fdx == 0 || std::abs(mapping.fdx) > 2 * kFixedScale)
        return false;

    const QRect deviceRect(0, 0, canvas.width(), canvas.height());
    // The clip: a rectangle the engine trims spans to, or a path whose spans cut them.
    std::optional<QRect> clip;
    const ImageDrawSpans::ClipSpans* cut = nullptr;
    std::shared_ptr<const ImageDrawSpans::ClipSpans> keptCut;
    if (painter.hasClipping() && pathClip) {
        keptCut = ImageDrawSpans::pathClipSpans(
            pathClip->path, pathClip->transform, painter.renderHints() & QPainter::Antialiasing, canvas);
        cut = keptCut.get();
        if (cut->bounds.isEmpty())
            return true;
        clip = cut->bounds & deviceRect;
        if (ImageDrawSpans::isRectangular(*cut))
            cut = nullptr;
    } else {
        clip = clipRectangle(painter, toDevice, deviceRect);
    }
    if (!clip)
        return false;
    if (clip->isEmpty())
        return true;
    const int lastRow = picture.height() - 1;
    RowWatch* watch = RowWatch::of(canvas);
    // One fetch of Qt's: `length` pixels of row y from x on, into `out`, of which only those
    // within [from, end) are written; stepped from the fetch's start, they are the same pixels.
    const auto fetch = [&](int x, int y, int length, std::uint32_t* out, int from, int end) {
        thread_local std::vector<std::uint32_t> columns; // the fetching thread's, split or not
        const int fy = mapping.fixedY(x, y);
        const int fx = mapping.fixedX(x, y);
        int row = fy >> 16;
        int next = row + 1;
        if (row < 0) {
            row = next = 0;
        } else if (row >= lastRow) {
            row = next = lastRow;
        }
        if (watch)
            watch->sampled(y, picture.constScanLine(row), picture.constScanLine(next), x, fx, mapping.fdx);
        const int begin = std::max(from, x);
        const int stop = std::min(end, x + length);
        if (begin >= stop)
            return;
        scaleSpan(reinterpret_cast<const std::uint32_t*>(picture.constScanLine(row)),
            reinterpret_cast<const std::uint32_t*>(picture.constScanLine(next)), picture.width(), (fy & 0xffff) >> 8,
            fx + (begin - x) * mapping.fdx, mapping.fdx, stop - begin, out + (begin - x), columns);
    };
    // The engine's own buffer: scanLine() could detach the image from it.
    const auto line
        = [&](int y) { return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(canvas.constScanLine(y))); };

    std::vector<ImageDrawSpans::Span> spans;
    int buffer = ImageDrawSpans::kRasterizerBuffer;
    if (!antialiased) {
        // Qt fills the rounded rectangle row by row, each row one span of full coverage.
        const int x1 = std::max(qRound(bounds.x()), clip->left());
        const int y1 = std::max(qRound(bounds.y()), clip->top());
        const int x2 = std::min(qRound(bounds.right()), clip->right() + 1);
        const int y2 = std::min(qRound(bounds.bottom()), clip->bottom() + 1);
        if (x2 <= x1 || y2 <= y1)
            return true;
        if (!cut) {
            // Trimmed to a rectangle, each row is one fetch (or one every chunk).
            for (const int y : { y1, y2 - 1 })
                for (int x = x1; x < x2; x += kFetchChunk)
                    if (!mapping.fitsFixedPoint(x, y, std::min(kFetchChunk, x2 - x)))
                        return false;
            const auto drawRows = [&](int first, int end) {
                for (int y = first; y < end; ++y) {
                    const auto [from, to] = watch ? watch->drawnOf(y, x1, x2) : std::pair { x1, x2 };
                    if (from >= to)
                        continue;
                    for (int x = x1; x < x2; x += kFetchChunk)
                        fetch(x, y, std::min(kFetchChunk, x2 - x), line(y) + x, from, to);
                }
            };
            // A watch counts on this thread: its draws stay here.
            if (!watch && splitsRows(y2 - y1, x2 - x1))
                splitOverRows(y2 - y1, [&](int begin, int end) { drawRows(y1 + begin, y1 + end); });
            else
                drawRows(y1, y2);
            return true;
        }
        for (int y = y1; y < y2; ++y)
            spans.push_back(ImageDrawSpans::Span { x1, x2 - x1, y, 255 });
        buffer = ImageDrawSpans::kRectangleBuffer;
    } else {
        // With antialiasing Qt rasterizes the rectangle's mid-line into spans of partial
        // coverage at its edges.
        const QRectF rect = target.normalized();
        const QPointF a = toDevice.map((rect.topLeft() + rect.bottomLeft()) * 0.5f);
        const QPointF b = toDevice.map((rect.topRight() + rect.bottomRight()) * 0.5f);
        const double heightOverWidth = !scaled || qFuzzyCompare(qAbs(toDevice.m11()), qAbs(toDevice.m22()))
            ? rect.height() / rect.width()
            : qAbs((toDevice.m22() * rect.height()) / (toDevice.m11() * rect.width()));
        spans = ImageDrawSpans::antialiasedRectangle(a, b, heightOverWidth, *clip);
    }

    // The spans cut by the clip and fetched in Qt's groups: an opaque pixel covered whole
    // replaces the canvas's, one covered in part is laid over it.
    const bool poolSplits = !QThreadPool::globalInstance()->contains(QThread::currentThread());
    const ImageDrawSpans::Plan plan = ImageDrawSpans::plan(spans, buffer, cut, poolSplits, kFetchChunk);
    const std::vector<ImageDrawSpans::Fetch>& fetches = plan.fetches;
    const std::vector<ImageDrawSpans::Span>& drawn = plan.spans;
    for (const ImageDrawSpans::Fetch& f : fetches)
        if (!mapping.fitsFixedPoint(f.x, f.y, f.length))
            return false;
    // A fetch covers its spans without a gap: it is written straight into the canvas, over
    // which the pixels of its partly covered spans (a few at its ends) are then laid.
    const auto drawFetches = [&](const ImageDrawSpans::Fetch* from, const ImageDrawSpans::Fetch* to) {
        thread_local std::vector<std::uint32_t> under; // the drawing thread's, split or not
        for (const ImageDrawSpans::Fetch* each = from; each != to; ++each) {
            const ImageDrawSpans::Fetch& f = *each;
            const auto [from, to]
                = watch ? watch->drawnOf(f.y, f.x, f.x + f.length) : std::pair { f.x, f.x + f.length };
            if (from >= to)
                continue;
            std::uint32_t* out = line(f.y);
            // Never more than the fetch's own pixels: sized once, written without growing.
            if (under.size() < std::size_t(f.length))
                under.resize(std::size_t(f.length));
            std::uint32_t* kept = under.data();
            for (int i = f.firstSpan; i < f.endSpan; ++i) {
                const ImageDrawSpans::Span& span = drawn[std::size_t(i)];
                if (span.coverage == 255)
                    continue;
                for (int x = std::max(span.x, from); x < std::min(span.x + span.length, to); ++x)
                    *kept++ = out[x];
            }
            fetch(f.x, f.y, f.length, out + f.x, from, to);
            const std::uint32_t* below = under.data();
            for (int i = f.firstSpan; i < f.endSpan; ++i) {
                const ImageDrawSpans::Span& span = drawn[std::size_t(i)];
                if (span.coverage == 255)
                    continue;
                for (int x = std::max(span.x, from); x < std::min(span.x + span.length, to); ++x) {
                    out[x] = PremultipliedPixels::sourceOver(
                        *below++, byteMultiplied(out[x], std::uint32_t(span.coverage)));
                }
            }
        }
    };
    const int rows = fetches.empty() ? 0 : fetches.back().y - fetches.front().y + 1;
    if (watch || !splitsRows(rows, int(std::min(bounds.width(), 32767.0)))) {
        drawFetches(fetches.data(), fetches.data() + fetches.size());
        return true;
    }
    // Split by rows, a row's fetches in one part (the pixels a fetch keeps and lays again may
    // neighbour another fetch of its row); fetches out of row order stay on this thread.
    std::vector<int> rowStarts;
    for (std::size_t i = 0; i < fetches.size(); ++i) {
        if (i > 0 && fetches[i].y < fetches[i - 1].y) {
            drawFetches(fetches.data(), fetches.data() + fetches.size());
            return true;
        }
        if (i == 0 || fetches[i].y != fetches[i - 1].y)
            rowStarts.push_back(int(i));
    }
    rowStarts.push_back(int(fetches.size()));
    splitOverRows(int(rowStarts.size()) - 1, [&](int begin, int end) {
        drawFetches(fetches.data() + rowStarts[std::size_t(begin)], fetches.data() + rowStarts[std::size_t(end)]);
    });
    return true;
}

thread_local RowWatch* t_watch = nullptr;

} // namespace

RowWatch::RowWatch(const QImage& canvas, const QImage& picture, const RowSpans* drawnSpans)
    : m_canvas(canvas.constBits())
    , m_picture(picture.constBits())
    , m_pictureRowBytes(picture.bytesPerLine())
    , m_pictureRows(picture.height())
    , m_drawnSpans(drawnSpans && drawnSpans->size() == std::size_t(canvas.height()) ? drawnSpans : nullptr)
    , m_samples(std::size_t(std::max(canvas.height(), 0)))
    , m_outer(t_watch)
{
    t_watch = this;
}

RowWatch::~RowWatch() { t_watch = m_outer; }

std::size_t splitDrawCount() { return g_splitDraws.load(std::memory_order_relaxed); }

RowWatch* RowWatch::of(const QImage& canvas)
{
    RowWatch* watch = t_watch;
    return watch && watch->m_canvas == canvas.constBits() && watch->m_samples.size() == std::size_t(canvas.height())
        ? watch
        : nullptr;
}

int RowWatch::pictureRow(const uchar* line) const
{
    if (!m_picture || m_pictureRowBytes <= 0 || line < m_picture)
        return -1;
    const qsizetype row = (line - m_picture) / m_pictureRowBytes;
    return row < m_pictureRows ? int(row) : -1;
}

void RowWatch::sampled(int row, const uchar* first, const uchar* last, int x, int fixedX, int step)
{
    const int top = pictureRow(first);
    const int bottom = pictureRow(last);
    if (top < 0 || bottom < 0) {
        ++m_declined; // another picture's rows
        return;
    }
    if (row < 0 || std::size_t(row) >= m_samples.size())
        return;
    RowSample& sample = m_samples[std::size_t(row)];
    auto& rows = sample.rows;
    rows = rows.first > rows.second ? std::pair { top, bottom }
                                    : std::pair { std::min(rows.first, top), std::max(rows.second, bottom) };
    // A part of the picture reads its columns from the part's left side on.
    const qsizetype partColumn = ((first - m_picture) % m_pictureRowBytes) / 4;
    sample.columns.fetched(x, std::int64_t(fixedX) + std::int64_t(partColumn) * 65536, step);
}

bool draw(QPainter& painter, const QRectF& target, const QImage& picture, SourceAlpha alpha, const PathClip* pathClip)
{
    const bool drawn = drawFast(painter, target, picture, alpha, pathClip);
    if (painter.device() && painter.device()->devType() == QInternal::Image)
        if (RowWatch* watch = RowWatch::of(*static_cast<const QImage*>(painter.device())))
            watch->count(drawn);
    if (!drawn)
        return false;
    g_draws.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// How far ahead drawLevelInPlace fetches the canvas's edge pixels.
constexpr int kEdgeRowsAhead = 24;
constexpr std::size_t kEdgesAhead = 64;

bool drawLevelInPlace(
    QPainter& painter, const QRect& pixels, const std::function<void(QImage&)>& paint, const PathClip* pathClip)
{
    if (!g_levelsInPlace.load(std::memory_order_relaxed) || !painter.isActive() || pixels.isEmpty())
        return false;
    QPaintDevice* device = painter.device();
    const QPaintEngine* engine = painter.paintEngine();
    if (!device || device->devType() != QInternal::Image || !engine || engine->type() != QPaintEngine::Raster)
        return false;
    const QImage& canvas = *static_cast<const QImage*>(device);
    // Watched, the level's rows are not left out: the caller draws otherwise.
    if (RowWatch* watch = RowWatch::of(canvas)) {
        watch->count(false);
        return false;
    }
    if (canvas.format() != QImage::Format_ARGB32_Premultiplied || canvas.devicePixelRatio() != 1
        || !canvas.rect().contains(pixels) || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    std::shared_ptr<const ImageDrawSpans::ClipSpans> cut;
    if (painter.hasClipping()) {
        if (!pathClip)
            return false;
        cut = ImageDrawSpans::pathClipSpans(
            pathClip->path, pathClip->transform, painter.renderHints() & QPainter::Antialiasing, canvas);
    }
    // The engine's own buffer: scanLine() could detach the image from it.
    const auto line
        = [&](int y) { return reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(canvas.constScanLine(y))); };

    // The pixels the clip does not cover whole, with their coverage and what lay there: cleared,
    // they receive what the picture between would hold.
    struct Edge {
        int x, y, coverage;
        std::uint32_t below;
    };
    thread_local std::vector<Edge> edges;
    edges.clear();
    if (cut) {
        const auto keep = [&](int y, int from, int to, int coverage) {
            std::uint32_t* out = line(y);
            for (int x = std::max(from, pixels.left()); x < std::min(to, pixels.right() + 1); ++x) {
                edges.push_back(Edge { x, y, coverage, out[x] });
                out[x] = 0;
            }
        };
        const int rows = int(cut->rowStarts.size()) - 1;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            const int row = y - cut->top;
            // The edges lie a row's stride apart, beyond the prefetchers' reach: each would
            // wait for memory in turn.
            if (const int ahead = y + kEdgeRowsAhead; ahead <= pixels.bottom()) {
                __builtin_prefetch(line(ahead) + pixels.left(), 1);
                __builtin_prefetch(line(ahead) + pixels.right(), 1);
            }
            int x = pixels.left();
            if (row >= 0 && row < rows) {
                for (int c = cut->rowStarts[std::size_t(row)]; c < cut->rowStarts[std::size_t(row) + 1]; ++c) {
                    const ImageDrawSpans::Span& span = cut->spans[std::size_t(c)];
                    keep(y, x, span.x, 0);
                    if (span.coverage != 255)
                        keep(y, span.x, span.x + span.length, span.coverage);
                    x = std::max(x, span.x + span.length);
                }
            }
            keep(y, x, pixels.right() + 1, 0);
        }
    }
    {
        QImage rows(reinterpret_cast<uchar*>(line(pixels.top()) + pixels.left()), pixels.width(), pixels.height(),
            canvas.bytesPerLine(), canvas.format());
        paint(rows);
    }
    // Laid through the clip as the raster engine lays an image at a coverage. The rows were
    // drawn on other threads too: their edges are fetched ahead.
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i + kEdgesAhead < edges.size())
            __builtin_prefetch(line(edges[i + kEdgesAhead].y) + edges[i + kEdgesAhead].x, 1);
        const Edge& e = edges[i];
        std::uint32_t& out = line(e.y)[e.x];
        if (e.coverage == 0) {
            out = e.below;
            continue;
        }
        out = PremultipliedPixels::sourceOver(e.below, byteMultiplied(out, std::uint32_t(e.coverage)));
    }
    g_levelsDrawnInPlace.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void setEnabled(bool enabled) { g_enabled.store(enabled); }

void setLevelsInPlace(bool enabled) { g_levelsInPlace.store(enabled); }

std::size_t levelsInPlaceCount() { return g_levelsDrawnInPlace.load(); }

std::size_t drawCount() { return g_draws.load(); }

} // namespace velotrine::SmoothScaledDraw
