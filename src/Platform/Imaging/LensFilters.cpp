#include "Platform/Imaging/LensFilters.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/Simd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velotrine {

namespace {

struct VignetteJob {
    Plane<std::uint8_t> plane;
    float intensity;
    float k; // (2 / radius)^2 / (half diagonal)^2
};

template <typename V, typename Job> VELOTRINE_INLINE void vignetteKernel(const Job& job, int begin, int end)
{
    const auto& plane = job.plane;
    const V firstOffsets = laneRamp<V>(0.5f - plane.width * 0.5f);
    for (int y = begin; y < end; ++y) {
        const float dy = y + 0.5f - plane.height * 0.5f;
        const float dy2 = dy * dy;
        forEachPixelVector<V>(
            plane.row(y), plane.width, [&](Pixels<V> & p, int x) __attribute__((always_inline)) {
                const V dx = firstOffsets + float(x);
                const V q = 1.0f + job.k * (dx * dx + dy2);
                const V f = vmax(1.0f - job.intensity * (1.0f - vreciprocal(q * q)), V {});
                p.b *= f;
                p.g *= f;
                p.r *= f;
            });
    }
}
VELOTRINE_SIMD_DISPATCH(vignetteKernel)

struct BumpJob {
    Plane<const std::uint8_t> source;
    Plane<std::uint8_t> target;
    float cx;
    float cy;
    float radius;
    float scale;
    bool vignette = false; // darken the result as applyVignette does
    float intensity = 0;
    float k = 0;
};

// Source positions are computed a vector of pixels at a time; each pixel then reads its
// four taps as one vector (two pairs of neighbouring pixels) and weighs them.
template <typename V, typename Job> VELOTRINE_INLINE void bumpKernel(const Job& job, int begin, int end)
{
    constexpr int W = kWidth<V>;
    using I = typename VecTypes<V>::Int;
    const auto& source = job.source;
    const int width = job.target.width;
    const int chunk = (width + W - 1) / W * W;
    float* columnWeights = scratch(0, size_t(chunk));
    float* rowWeights = scratch(1, size_t(chunk));
    float* columnsAndRows = scratch(2, size_t(chunk) * 2);
    float* shading = scratch(3, size_t(chunk));
    auto* columns = reinterpret_cast<std::int32_t*>(columnsAndRows);
    auto* rows = columns + chunk;
    V lanes;
    for (int lane = 0; lane < W; ++lane)
        lanes[lane] = float(lane) + 0.5f - job.cx;
    const float inverseRadius = 1.0f / job.radius;
    const float maxX = float(source.width - 1);
    const float maxY = float(source.height - 1);
    const int lastPairColumn = std::max(source.width - 2, 0);
    const bool singleColumn = source.width == 1;
    V pictureLanes;
    for (int lane = 0; lane < W; ++lane)
        pictureLanes[lane] = float(lane) + 0.5f - source.width * 0.5f;
    // Tiles of 32 rows by 128 columns keep the source they read within the caches: a row of
    // the result reads along a curve across many source rows.
    constexpr int kBandRows = 32;
    constexpr int kTileColumns = 128;
    for (int y0 = begin; y0 < end; y0 += kBandRows)
        for (int x0 = 0; x0 < width; x0 += kTileColumns)
            for (int y = y0; y < std::min(y0 + kBandRows, end); ++y) {
                const int tileEnd = std::min(x0 + kTileColumns, chunk);
                const float dy = y + 0.5f - job.cy;
                if (job.vignette) {
                    const float vy = y + 0.5f - source.height * 0.5f;
                    for (int x = x0; x < tileEnd; x += W) {
                        const V vx = pictureLanes + float(x);
                        const V q = 1.0f + job.k * (vx * vx + vy * vy);
                        store<V>(vmax(1.0f - job.intensity * (1.0f - vreciprocal(q * q)), V {}), shading + x);
                    }
                }
                for (int x = x0; x < tileEnd; x += W) {
                    const V dx = lanes + float(x);
                    const V d = vsqrt(dx * dx + dy * dy);
                    const V outside = vmax(1.0f - d * inverseRadius, V {});
                    const V pull = 1.0f - job.scale * outside * outside;
                    const V fx = vmin(vmax(job.cx + dx * pull - 0.5f, V {}), splat<V>(maxX));
                    const V fy = vmin(vmax(job.cy + dy * pull - 0.5f, V {}), splat<V>(maxY));
                    I column = __builtin_convertvector(fx, I);
                    column = column < lastPairColumn ? column : I {} + lastPairColumn;
                    const I row = __builtin_convertvector(fy, I);
                    store<V>(fx - __builtin_convertvector(column, V), columnWeights + x);
                    store<V>(fy - __builtin_convertvector(row, V), rowWeights + x);
                    std::memcpy(columns + x, &column, sizeof column);
                    std::memcpy(rows + x, &row, sizeof row);
                }
                // The four taps of W pixels are fetched one by one and then weighed as planes.
                std::uint8_t* target = job.target.row(y);
                using U = typename VecTypes<V>::Word;
                const U low = U {} + 0xffu;
                for (int x = x0; x < std::min(tileEnd, width); x += W) {
                    std::uint32_t taps[4][W];
                    const int count = std::min(W, width - x);
                    for (int j = 0; j < W; ++j) {
                        const int i = x + std::min(j, count - 1);
                        const std::uint8_t* upper = source.row(rows[i]) + columns[i] * 4;
                        const std::uint8_t* lower
                            = source.row(std::min(rows[i] + 1, source.height - 1)) + columns[i] * 4;
                        const int right = singleColumn ? 0 : 4;
                        std::memcpy(&taps[0][j], upper, 4);
                        std::memcpy(&taps[1][j], upper + right, 4);
                        std::memcpy(&taps[2][j], lower, 4);
                        std::memcpy(&taps[3][j], lower + right, 4);
                    }
                    U words[4];
                    for (int k = 0; k < 4; ++k)
                        std::memcpy(&words[k], taps[k], sizeof words[k]);
                    const V wx = singleColumn ? V {} : load<V>(columnWeights + x);
                    const V wy = load<V>(rowWeights + x);
                    auto channelAt = [&](int shift) __attribute__((always_inline))
                    {
                        const V tl = __builtin_convertvector((words[0] >> shift) & low, V);
                        const V tr = __builtin_convertvector((words[1] >> shift) & low, V);
                        const V bl = __builtin_convertvector((words[2] >> shift) & low, V);
                        const V br = __builtin_convertvector((words[3] >> shift) & low, V);
                        const V top = tl + wx * (tr - tl);
                        const V bottom = bl + wx * (br - bl);
                        return top + wy * (bottom - top);
                    };
                    Pixels<V> p { channelAt(0), channelAt(8), channelAt(16), channelAt(24) };
                    if (job.vignette) {
                        const V f = load<V>(shading + x);
                        p.b *= f;
                        p.g *= f;
                        p.r *= f;
                    }
                    if (count == W) {
                        storePixels<V>(p, target + x * 4);
                    } else {
                        std::uint8_t tail[W * 4];
                        storePixels<V>(p, tail);
                        std::memcpy(target + x * 4, tail, size_t(count) * 4);
                    }
                }
            }
}
VELOTRINE_SIMD_DISPATCH(bumpKernel)

} // namespace

void applyVignette(QImage& image, double intensity, double radius)
{
    if (image.isNull() || !std::isfinite(intensity) || !std::isfinite(radius) || radius <= 0 || intensity == 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double halfDiagonal = std::max(0.5 * std::hypot(image.width(), image.height()), 0.5);
    const VignetteJob job { { image.bits(), image.width(), image.height(), image.bytesPerLine() }, float(intensity),
        float(4.0 / (radius * radius) / (halfDiagonal * halfDiagonal)) };
    parallelPixelRows(
        image.width(), image.height(), 1, [&job](int begin, int end) { vignetteKernelDispatch(job, begin, end); });
}

namespace {

bool bends(QPointF centre, double radius, double scale)
{
    return std::isfinite(radius) && radius > 0 && std::isfinite(scale) && scale != 0 && std::isfinite(centre.x())
        && std::isfinite(centre.y());
}

bool shades(const VignetteParameters* vignette)
{
    return vignette && std::isfinite(vignette->intensity) && std::isfinite(vignette->radius) && vignette->radius > 0
        && vignette->intensity != 0;
}

// Bends `source` into `target` (same size, distinct memory), shading it when asked.
void runBump(const Plane<const std::uint8_t>& source, const Plane<std::uint8_t>& target, QPointF centre, double radius,
    double scale, const VignetteParameters* vignette)
{
    BumpJob job { source, target, float(centre.x()), float(centre.y()), float(radius),
        float(std::clamp(scale, -2.0, 0.99)) };
    if (shades(vignette)) {
        const double halfDiagonal = std::max(0.5 * std::hypot(source.width, source.height), 0.5);
        job.vignette = true;
        job.intensity = float(vignette->intensity);
        job.k = float(4.0 / (vignette->radius * vignette->radius) / (halfDiagonal * halfDiagonal));
    }
    parallelPixelRows(
        target.width, target.height, 4, [&job](int begin, int end) { bumpKernelDispatch(job, begin, end); });
}

QImage bumpCopy(const QImage& image, QPointF centre, double radius, double scale, const VignetteParameters* vignette)
{
    if (image.isNull())
        return image;
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!bends(centre, radius, scale)) {
        if (shades(vignette))
            applyVignette(source, vignette->intensity, vignette->radius);
        return source;
    }
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return source;
    runBump({ source.constBits(), source.width(), source.height(), source.bytesPerLine() },
        { target.bits(), target.width(), target.height(), target.bytesPerLine() }, centre, radius, scale, vignette);
    return target;
}

} // namespace

QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale)
{
    return bumpCopy(image, centre, radius, scale, nullptr);
}

QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale, VignetteParameters vignette)
{
    return bumpCopy(image, centre, radius, scale, &vignette);
}

void bumpDistort(QImage& image, QPointF centre, double radius, double scale, std::optional<VignetteParameters> vignette)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const VignetteParameters* shading = vignette ? &*vignette : nullptr;
    if (!bends(centre, radius, scale)) {
        if (shades(shading))
            applyVignette(image, shading->intensity, shading->radius);
        return;
    }
    const qsizetype stride = image.bytesPerLine();
    thread_local std::vector<std::uint8_t> copy;
    copy.resize(size_t(stride) * size_t(image.height()));
    std::memcpy(copy.data(), image.constBits(), copy.size());
    runBump({ copy.data(), image.width(), image.height(), stride },
        { image.bits(), image.width(), image.height(), stride }, centre, radius, scale, shading);
}

} // namespace velotrine
