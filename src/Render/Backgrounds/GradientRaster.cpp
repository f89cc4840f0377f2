#include "Render/Backgrounds/GradientRaster.h"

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

// A blob's constants for one row: its falloff, colour, squared vertical distance and the
// columns its circle covers. Every path below uses exactly these numbers in the same order
// (no fused multiply-add), so vector and scalar pixels come out bit for bit alike.
struct ActiveBlob {
    float cx;
    float inverseRadius;
    float middle;
    float centre;
    float inner; // slope from the centre to the middle location
    float outer; // slope from the middle location to the rim
    float r, g, b;
    float dy2;
    int x0;
    int x1;
};

struct Pixel {
    float r, g, b, a;
};

inline void compositeScalar(Pixel& p, const ActiveBlob& blob, float x)
{
    const float dx = x + 0.5f - blob.cx;
    const float t = std::min(std::sqrt(dx * dx + blob.dy2) * blob.inverseRadius, 1.0f);
    const float alpha = t < blob.middle ? blob.centre + blob.inner * t : blob.outer * (1.0f - t);
    const float keep = 1.0f - alpha;
    p.r = blob.r * alpha + p.r * keep;
    p.g = blob.g * alpha + p.g * keep;
    p.b = blob.b * alpha + p.b * keep;
    p.a = alpha + p.a * keep;
}

inline int unitByte(float unit) { return int(unit * 255.0f + 0.5f); }

// Pixels from `x` to the row's end, one at a time.
void renderScalar(QRgb* out, int x, int width, const std::vector<ActiveBlob>& blobs, const Pixel& base, bool opaque)
{
    for (; x < width; ++x) {
        Pixel p = base;
        for (const ActiveBlob& blob : blobs) {
            if (x >= blob.x0 && x <= blob.x1)
                compositeScalar(p, blob, float(x));
        }
        out[x] = qRgba(unitByte(p.r), unitByte(p.g), unitByte(p.b), opaque ? 255 : unitByte(p.a));
    }
}

#if VELOTRINE_X86_VECTORS
inline __m128i packPixels(__m128i r, __m128i g, __m128i b, __m128i a)
{
    return _mm_or_si128(
        _mm_or_si128(_mm_slli_epi32(a, 24), _mm_slli_epi32(r, 16)), _mm_or_si128(_mm_slli_epi32(g, 8), b));
}

// Rounds units 0...1 to bytes as unitByte does.
__attribute__((target("avx"))) inline __m256i unitBytesAvx(__m256 unit)
{
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(unit, _mm256_set1_ps(255.0f)), _mm256_set1_ps(0.5f)));
}

// Eight pixels at a time where the processor has AVX; returns the first pixel not done.
// Each group keeps its colour in registers while every blob is laid over it.
__attribute__((target("avx"))) int renderAvx(
    QRgb* out, int width, const std::vector<ActiveBlob>& blobs, const Pixel& base, bool opaque)
{
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 lanes = _mm256_set_ps(7.5f, 6.5f, 5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0.5f);
    const __m128i opaqueAlpha = _mm_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256 r = _mm256_set1_ps(base.r), g = _mm256_set1_ps(base.g), b = _mm256_set1_ps(base.b),
               a = _mm256_set1_ps(base.a);
        const __m256 centres = _mm256_add_ps(_mm256_set1_ps(float(x)), lanes);
        for (const ActiveBlob& blob : blobs) {
            if (blob.x1 < x || blob.x0 > x + 7)
                continue;
            const __m256 dx = _mm256_sub_ps(centres, _mm256_set1_ps(blob.cx));
            const __m256 distance = _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_set1_ps(blob.dy2)));
            const __m256 t = _mm256_min_ps(_mm256_mul_ps(distance, _mm256_set1_ps(blob.inverseRadius)), one);
            const __m256 alpha = _mm256_blendv_ps(_mm256_mul_ps(_mm256_set1_ps(blob.outer), _mm256_sub_ps(one, t)),
                _mm256_add_ps(_mm256_set1_ps(blob.centre), _mm256_mul_ps(_mm256_set1_ps(blob.inner), t)),
                _mm256_cmp_ps(t, _mm256_set1_ps(blob.middle), _CMP_LT_OQ));
            const __m256 keep = _mm256_sub_ps(one, alpha);
            r = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(blob.r), alpha), _mm256_mul_ps(r, keep));
            g = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(blob.g), alpha), _mm256_mul_ps(g, keep));
            b = _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(blob.b), alpha), _mm256_mul_ps(b, keep));
            a = _mm256_add_ps(alpha, _mm256_mul_ps(a, keep));
        }
        const __m256i rb = unitBytesAvx(r), gb = unitBytesAvx(g), bb = unitBytesAvx(b), ab = unitBytesAvx(a);
        const __m128i lowAlpha = opaque ? opaqueAlpha : _mm256_castsi256_si128(ab);
        const __m128i highAlpha = opaque ? opaqueAlpha : _mm256_extractf128_si256(ab, 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
            packPixels(_mm256_castsi256_si128(rb), _mm256_castsi256_si128(gb), _mm256_castsi256_si128(bb), lowAlpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x + 4),
            packPixels(_mm256_extractf128_si256(rb, 1), _mm256_extractf128_si256(gb, 1),
                _mm256_extractf128_si256(bb, 1), highAlpha));
    }
    return x;
}

// Four pixels at a time with SSE2, which every x86-64 processor has.
int renderSse(QRgb* out, int x, int width, const std::vector<ActiveBlob>& blobs, const Pixel& base, bool opaque)
{
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 lanes = _mm_set_ps(3.5f, 2.5f, 1.5f, 0.5f);
    const __m128 byteScale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i opaqueAlpha = _mm_set1_epi32(255);
    for (; x + 4 <= width; x += 4) {
        __m128 r = _mm_set1_ps(base.r), g = _mm_set1_ps(base.g), b = _mm_set1_ps(base.b), a = _mm_set1_ps(base.a);
        const __m128 centres = _mm_add_ps(_mm_set1_ps(float(x)), lanes);
        for (const ActiveBlob& blob : blobs) {
            if (blob.x1 < x || blob.x0 > x + 3)
                continue;
            const __m128 dx = _mm_sub_ps(centres, _mm_set1_ps(blob.cx));
            const __m128 distance = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_set1_ps(blob.dy2)));
            const __m128 t = _mm_min_ps(_mm_mul_ps(distance, _mm_set1_ps(blob.inverseRadius)), one);
            const __m128 nearCentre = _mm_cmplt_ps(t, _mm_set1_ps(blob.middle));
            const __m128 alpha = _mm_or_ps(
                _mm_and_ps(nearCentre, _mm_add_ps(_mm_set1_ps(blob.centre), _mm_mul_ps(_mm_set1_ps(blob.inner), t))),
                _mm_andnot_ps(nearCentre, _mm_mul_ps(_mm_set1_ps(blob.outer), _mm_sub_ps(one, t))));
            const __m128 keep = _mm_sub_ps(one, alpha);
            r = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(blob.r), alpha), _mm_mul_ps(r, keep));
            g = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(blob.g), alpha), _mm_mul_ps(g, keep));
            b = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(blob.b), alpha), _mm_mul_ps(b, keep));
            a = _mm_add_ps(alpha, _mm_mul_ps(a, keep));
        }
        auto bytes = [&](__m128 unit) { return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(unit, byteScale), half)); };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
            packPixels(bytes(r), bytes(g), bytes(b), opaque ? opaqueAlpha : bytes(a)));
    }
    return x;
}

bool hasAvx()
{
    static const bool available = __builtin_cpu_supports("avx");
    return available;
}
#endif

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

void renderRow(
    QRgb* out, int width, float y, const std::vector<Blob>& blobs, const float premultipliedBase[4], bool opaque)
{
    std::vector<ActiveBlob> active;
    active.reserve(blobs.size());
    for (const Blob& blob : blobs) {
        const float dy = y - blob.cy;
        const float r2 = blob.radius * blob.radius;
        const float dy2 = dy * dy;
        if (dy2 >= r2)
            continue;
        const float half = std::sqrt(r2 - dy2);
        const int x0 = std::max(0, int(std::ceil(blob.cx - half - 0.5f)));
        const int x1 = std::min(width - 1, int(std::floor(blob.cx + half - 0.5f)));
        if (x0 > x1)
            continue;
        active.push_back(ActiveBlob { blob.cx, 1.0f / blob.radius, blob.middleLocation, blob.centreAlpha,
            (blob.middleAlpha - blob.centreAlpha) / blob.middleLocation,
            blob.middleAlpha / (1.0f - blob.middleLocation), blob.r, blob.g, blob.b, dy2, x0, x1 });
    }
    const Pixel base { premultipliedBase[0], premultipliedBase[1], premultipliedBase[2], premultipliedBase[3] };
    int x = 0;
#if VELOTRINE_X86_VECTORS
    if (hasAvx())
        x = renderAvx(out, width, active, base, opaque);
    x = renderSse(out, x, width, active, base, opaque);
#endif
    renderScalar(out, x, width, active, base, opaque);
}

} // namespace velotrine::GradientRaster
