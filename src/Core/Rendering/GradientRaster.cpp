#include "Core/Rendering/GradientRaster.h"

#include "Core/Models/ColorHex.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELOTRINE_X86_VECTORS 1
#endif

namespace velotrine::GradientRaster {

namespace {

constexpr MeshConstants kExportMesh { 0.85, 0, 0.42, false };
constexpr MeshConstants kScreenMesh { 0.8, 4, 0.5, true };
constexpr GrainConstants kExportGrain { 42, 0.012, 18000, 1.2, 40, 0.08, 0.01 };
constexpr GrainConstants kScreenGrain { 17, 0.01, 9000, 1.1, 35, 0.06, 0.02 };

// The published SplitMix64 generator.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// The W3C overlay of a premultiplied source channel over a premultiplied destination one.
inline float overlay(float dst, float src, float da, float sa)
{
    const float rest = src * (1 - da) + dst * (1 - sa);
    if (2 * dst < da)
        return 2 * src * dst + rest;
    return sa * da - 2 * (da - dst) * (sa - src) + rest;
}

inline int toByte(float unit) { return int(std::clamp(unit, 0.0f, 1.0f) * 255.0f + 0.5f); }

inline QRgb overlayPixel(QRgb pixel, bool black, float sa)
{
    constexpr float kUnit = 1.0f / 255;
    const float sc = black ? 0.0f : sa;
    const float da = float(qAlpha(pixel)) * kUnit;
    return qRgba(toByte(overlay(float(qRed(pixel)) * kUnit, sc, da, sa)),
        toByte(overlay(float(qGreen(pixel)) * kUnit, sc, da, sa)),
        toByte(overlay(float(qBlue(pixel)) * kUnit, sc, da, sa)), toByte(sa + da - sa * da));
}

inline float blobAlpha(const Blob& blob, float t)
{
    if (t < blob.middleLocation)
        return blob.centreAlpha + (blob.middleAlpha - blob.centreAlpha) / blob.middleLocation * t;
    return blob.middleAlpha / (1.0f - blob.middleLocation) * (1.0f - t);
}

// The scalar blob loop; the vector loops below do the same arithmetic several pixels at once.
void compositeSpanScalar(RowPlanes& row, const Blob& blob, int x0, int x1, float dy2)
{
    const float inverseRadius = 1.0f / blob.radius;
    for (int x = x0; x <= x1; ++x) {
        const float dx = float(x) + 0.5f - blob.cx;
        const float alpha = blobAlpha(blob, std::min(std::sqrt(dx * dx + dy2) * inverseRadius, 1.0f));
        const float keep = 1.0f - alpha;
        row.r[x] = blob.r * alpha + row.r[x] * keep;
        row.g[x] = blob.g * alpha + row.g[x] * keep;
        row.b[x] = blob.b * alpha + row.b[x] * keep;
        row.a[x] = alpha + row.a[x] * keep;
    }
}

#if VELOTRINE_X86_VECTORS
// Eight pixels at a time where the processor has AVX (no fused multiply-add, so every path
// rounds alike); returns the first pixel it did not do.
__attribute__((target("avx"))) int compositeSpanAvx(RowPlanes& row, const Blob& blob, int x0, int x1, float dy2)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 middle = _mm256_set1_ps(blob.middleLocation);
    const __m256 centre = _mm256_set1_ps(blob.centreAlpha);
    const __m256 inner = _mm256_set1_ps((blob.middleAlpha - blob.centreAlpha) / blob.middleLocation);
    const __m256 outer = _mm256_set1_ps(blob.middleAlpha / (1.0f - blob.middleLocation));
    const __m256 scale = _mm256_set1_ps(1.0f / blob.radius);
    const __m256 vdy2 = _mm256_set1_ps(dy2);
    const __m256 cr = _mm256_set1_ps(blob.r), cg = _mm256_set1_ps(blob.g), cb = _mm256_set1_ps(blob.b);
    const __m256 lanes = _mm256_set_ps(7.5f, 6.5f, 5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0.5f);
    const __m256 centreX = _mm256_set1_ps(blob.cx);
    float* r = row.r.data();
    float* g = row.g.data();
    float* b = row.b.data();
    float* a = row.a.data();
    int x = x0;
    for (; x + 7 <= x1; x += 8) {
        const __m256 dx = _mm256_sub_ps(_mm256_add_ps(_mm256_set1_ps(float(x)), lanes), centreX);
        const __m256 distance = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), vdy2));
        const __m256 t = _mm256_min_ps(_mm256_mul_ps(distance, scale), one);
        const __m256 alpha = _mm256_blendv_ps(_mm256_mul_ps(outer, _mm256_sub_ps(one, t)),
            _mm256_add_ps(centre, _mm256_mul_ps(inner, t)), _mm256_cmp_ps(t, middle, _CMP_LT_OQ));
        const __m256 keep = _mm256_sub_ps(one, alpha);
        _mm256_storeu_ps(r + x, _mm256_add_ps(_mm256_mul_ps(cr, alpha), _mm256_mul_ps(_mm256_loadu_ps(r + x), keep)));
        _mm256_storeu_ps(g + x, _mm256_add_ps(_mm256_mul_ps(cg, alpha), _mm256_mul_ps(_mm256_loadu_ps(g + x), keep)));
        _mm256_storeu_ps(b + x, _mm256_add_ps(_mm256_mul_ps(cb, alpha), _mm256_mul_ps(_mm256_loadu_ps(b + x), keep)));
        _mm256_storeu_ps(a + x, _mm256_add_ps(alpha, _mm256_mul_ps(_mm256_loadu_ps(a + x), keep)));
    }
    return x;
}

// Four pixels at a time with SSE2, which every x86-64 processor has.
int compositeSpanSse(RowPlanes& row, const Blob& blob, int x0, int x1, float dy2)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 middle = _mm_set1_ps(blob.middleLocation);
    const __m128 centre = _mm_set1_ps(blob.centreAlpha);
    const __m128 inner = _mm_set1_ps((blob.middleAlpha - blob.centreAlpha) / blob.middleLocation);
    const __m128 outer = _mm_set1_ps(blob.middleAlpha / (1.0f - blob.middleLocation));
    const __m128 scale = _mm_set1_ps(1.0f / blob.radius);
    const __m128 vdy2 = _mm_set1_ps(dy2);
    const __m128 cr = _mm_set1_ps(blob.r), cg = _mm_set1_ps(blob.g), cb = _mm_set1_ps(blob.b);
    const __m128 lanes = _mm_set_ps(3.5f, 2.5f, 1.5f, 0.5f);
    const __m128 centreX = _mm_set1_ps(blob.cx);
    float* r = row.r.data();
    float* g = row.g.data();
    float* b = row.b.data();
    float* a = row.a.data();
    int x = x0;
    for (; x + 3 <= x1; x += 4) {
        const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_set1_ps(float(x)), lanes), centreX);
        const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), vdy2));
        const __m128 t = _mm_min_ps(_mm_mul_ps(distance, scale), one);
        const __m128 nearCentre = _mm_cmplt_ps(t, middle);
        const __m128 alpha = _mm_or_ps(_mm_and_ps(nearCentre, _mm_add_ps(centre, _mm_mul_ps(inner, t))),
            _mm_andnot_ps(nearCentre, _mm_mul_ps(outer, _mm_sub_ps(one, t))));
        const __m128 keep = _mm_sub_ps(one, alpha);
        _mm_storeu_ps(r + x, _mm_add_ps(_mm_mul_ps(cr, alpha), _mm_mul_ps(_mm_loadu_ps(r + x), keep)));
        _mm_storeu_ps(g + x, _mm_add_ps(_mm_mul_ps(cg, alpha), _mm_mul_ps(_mm_loadu_ps(g + x), keep)));
        _mm_storeu_ps(b + x, _mm_add_ps(_mm_mul_ps(cb, alpha), _mm_mul_ps(_mm_loadu_ps(b + x), keep)));
        _mm_storeu_ps(a + x, _mm_add_ps(alpha, _mm_mul_ps(_mm_loadu_ps(a + x), keep)));
    }
    return x;
}

bool hasAvx()
{
    static const bool available = __builtin_cpu_supports("avx");
    return available;
}
#endif

void compositeSpan(RowPlanes& row, const Blob& blob, int x0, int x1, float dy2)
{
    int x = x0;
#if VELOTRINE_X86_VECTORS
    x = hasAvx() ? compositeSpanAvx(row, blob, x, x1, dy2) : x;
    x = compositeSpanSse(row, blob, x, x1, dy2);
#endif
    compositeSpanScalar(row, blob, x, x1, dy2);
}

} // namespace

const MeshConstants& meshConstants(GradientLook look)
{
    return look == GradientLook::exported ? kExportMesh : kScreenMesh;
}

const GrainConstants& grainConstants(GradientLook look)
{
    return look == GradientLook::exported ? kExportGrain : kScreenGrain;
}

std::optional<QColor> readColor(const QString& text, GradientLook look)
{
    return look == GradientLook::exported ? ColorHex::nsColor(text) : ColorHex::color(text);
}

QColor colorOrBlack(const QString& text, GradientLook look) { return readColor(text, look).value_or(QColor(0, 0, 0)); }

std::vector<Speck> specks(const QSizeF& size, double amount, GradientLook look)
{
    std::vector<Speck> result;
    const int count = CanvasGradientPainter::grainSpeckCount(size, amount, look);
    if (count < 1)
        return result;
    const GrainConstants& c = grainConstants(look);
    const double a = std::clamp(amount, 0.0, 1.0); // a NaN amount gives no specks above
    const std::uint64_t w = std::uint64_t(std::max(std::floor(size.width()), 1.0));
    const std::uint64_t h = std::uint64_t(std::max(std::floor(size.height()), 1.0));
    SplitMix64 random { c.seed };
    result.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::uint64_t r1 = random.next();
        const std::uint64_t r2 = random.next();
        const std::uint64_t r3 = random.next();
        const std::uint64_t r4 = random.next();
        result.push_back(
            Speck { int(r1 % w), int(r2 % h), (r3 & 1) == 1, (double(r4 % c.alphaSteps) / 400 + c.alphaBase) * a });
    }
    return result;
}

GrainRows::GrainRows(const std::vector<Speck>& specks, int width, int height, double speckSize)
    : m_width(width)
    , m_edge(float(speckSize - 1))
    , m_start(std::size_t(std::max(height, 0)) + 1, 0)
{
    // Counting sort by row keeps each row's entries in speck order.
    auto rows = [&](const Speck& speck, auto&& visit) {
        for (int dy = 0; dy < 2; ++dy) {
            const int y = speck.y + dy;
            if (y < height && speck.x < width)
                visit(y, dy == 0 ? 1.0f : m_edge);
        }
    };
    for (const Speck& speck : specks)
        rows(speck, [&](int y, float) { ++m_start[std::size_t(y) + 1]; });
    for (std::size_t y = 1; y < m_start.size(); ++y)
        m_start[y] += m_start[y - 1];
    m_entries.resize(std::size_t(m_start.back()));
    std::vector<int> next(m_start.begin(), m_start.end() - 1);
    for (const Speck& speck : specks) {
        rows(speck, [&](int y, float coverage) {
            m_entries[std::size_t(next[std::size_t(y)]++)]
                = Entry { speck.x, coverage, float(speck.alpha), speck.black };
        });
    }
}

void GrainRows::apply(int y, QRgb* row) const
{
    for (int i = m_start[std::size_t(y)]; i < m_start[std::size_t(y) + 1]; ++i) {
        const Entry& entry = m_entries[std::size_t(i)];
        row[entry.x] = overlayPixel(row[entry.x], entry.black, entry.alpha * entry.coverage);
        if (entry.x + 1 < m_width)
            row[entry.x + 1] = overlayPixel(row[entry.x + 1], entry.black, entry.alpha * entry.coverage * m_edge);
    }
}

std::vector<Blob> meshBlobs(const CanvasGradientSpec& spec, const QSize& size, GradientLook look)
{
    const MeshConstants& c = meshConstants(look);
    QList<CanvasMeshPoint> points = spec.meshPoints;
    if (points.isEmpty()) {
        points = { CanvasMeshPoint(QStringLiteral("#FF8FAB"), 0.25, 0.3, 0.8, 0.9),
            CanvasMeshPoint(QStringLiteral("#7DD3FC"), 0.75, 0.7, 0.85, 0.9) };
    }
    double longEdge = std::max(size.width(), size.height());
    if (c.onScreen)
        longEdge = std::max(1.0, longEdge);
    std::vector<Blob> blobs;
    for (const CanvasMeshPoint& point : points) {
        std::optional<QColor> color = readColor(point.colorHex, look);
        if (!color) {
            if (!c.onScreen)
                continue;
            color = QColor(255, 255, 255);
        }
        // The blob's own alpha scales its intensity in exports as on screen, so translucent
        // and transparent blob colours look the same in both.
        const double alpha = point.intensity * color->alphaF();
        const double radius = std::max(longEdge * point.radius * c.radiusPerLongEdge, c.minimumRadius);
        if (alpha <= 0 || radius <= 0)
            continue;
        blobs.push_back(Blob { float(point.x * size.width()), float(point.y * size.height()), float(radius),
            float(color->redF()), float(color->greenF()), float(color->blueF()), float(alpha), float(alpha * 0.55),
            float(c.middleLocation) });
    }
    return blobs;
}

RowPlanes::RowPlanes(int width)
    : r(std::size_t(width))
    , g(std::size_t(width))
    , b(std::size_t(width))
    , a(std::size_t(width))
{
}

void RowPlanes::fill(const float premultiplied[4])
{
    std::fill(r.begin(), r.end(), premultiplied[0]);
    std::fill(g.begin(), g.end(), premultiplied[1]);
    std::fill(b.begin(), b.end(), premultiplied[2]);
    std::fill(a.begin(), a.end(), premultiplied[3]);
}

void compositeRow(RowPlanes& row, int width, float y, const std::vector<Blob>& blobs)
{
    for (const Blob& blob : blobs) {
        const float dy = y - blob.cy;
        const float r2 = blob.radius * blob.radius;
        const float dy2 = dy * dy;
        if (dy2 >= r2)
            continue;
        const float half = std::sqrt(r2 - dy2);
        const int x0 = std::max(0, int(std::ceil(blob.cx - half - 0.5f)));
        const int x1 = std::min(width - 1, int(std::floor(blob.cx + half - 0.5f)));
        if (x0 <= x1)
            compositeSpan(row, blob, x0, x1, dy2);
    }
}

void packRow(const RowPlanes& row, QRgb* out, int width, bool opaque)
{
    auto byte = [](float unit) { return int(unit * 255.0f + 0.5f); };
    int x = 0;
#if VELOTRINE_X86_VECTORS
    const __m128 byteScale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i opaqueAlpha = _mm_set1_epi32(int(0xFF000000u));
    auto bytes = [&](const float* plane) {
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(plane), byteScale), half));
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i alpha = opaque ? opaqueAlpha : _mm_slli_epi32(bytes(row.a.data() + x), 24);
        const __m128i rgb = _mm_or_si128(
            _mm_or_si128(_mm_slli_epi32(bytes(row.r.data() + x), 16), _mm_slli_epi32(bytes(row.g.data() + x), 8)),
            bytes(row.b.data() + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(alpha, rgb));
    }
#endif
    for (; x < width; ++x)
        out[x] = qRgba(byte(row.r[x]), byte(row.g[x]), byte(row.b[x]), opaque ? 255 : byte(row.a[x]));
}

} // namespace velotrine::GradientRaster
