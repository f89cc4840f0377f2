#include "Platform/Imaging/LensFilters.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/Simd.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velotrine {

namespace {

constexpr int kMinimumPixelsPerChunk = 16384;

struct VignetteJob {
    Plane<std::uint8_t> plane;
    float intensity;
    float k; // (2 / radius)^2 / (half diagonal)^2
};

template <typename V, typename Job>
VELOTRINE_INLINE void vignetteKernel(const Job& job, int begin, int end)
{
    constexpr int W = kWidth<V>;
    constexpr int kPixels = W / 4;
    const auto& plane = job.plane;
    const float cx = plane.width * 0.5f;
    const float cy = plane.height * 0.5f;
    const V alphaMask = alphaLanes<V>();
    // Offset from the centre of each lane's pixel in the first vector of a row.
    V offsets;
    for (int lane = 0; lane < W; ++lane)
        offsets[lane] = float(lane / 4) + 0.5f - cx;
    const int whole = plane.width / kPixels * kPixels;
    auto factor = [&](auto dx, float dy2) __attribute__((always_inline)) {
        const auto q = 1.0f + job.k * (dx * dx + dy2);
        const auto f = vmax(1.0f - job.intensity * (1.0f - vreciprocal(q * q)), decltype(dx){});
        return f + alphaMask * (1.0f - f);
    };
    for (int y = begin; y < end; ++y) {
        const float dy = y + 0.5f - cy;
        const float dy2 = dy * dy;
        std::uint8_t* row = plane.row(y);
        for (int x = 0; x < whole; x += kPixels)
            store<V>(load<V>(row + x * 4) * factor(offsets + float(x), dy2), row + x * 4);
        for (int x = whole; x < plane.width; ++x) {
            std::uint8_t bytes[kWidth<V>] = {};
            std::memcpy(bytes, row + x * 4, 4);
            store<V>(load<V>(bytes) * factor(offsets + float(x), dy2), bytes);
            std::memcpy(row + x * 4, bytes, 4);
        }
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
template <typename V, typename Job>
VELOTRINE_INLINE void bumpKernel(const Job& job, int begin, int end)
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
    for (int y = begin; y < end; ++y) {
        const float dy = y + 0.5f - job.cy;
        if (job.vignette) {
            const float vy = y + 0.5f - source.height * 0.5f;
            for (int x = 0; x < chunk; x += W) {
                const V vx = pictureLanes + float(x);
                const V q = 1.0f + job.k * (vx * vx + vy * vy);
                store<V>(vmax(1.0f - job.intensity * (1.0f - vreciprocal(q * q)), V{}), shading + x);
            }
        }
        for (int x = 0; x < chunk; x += W) {
            const V dx = lanes + float(x);
            const V d = vsqrt(dx * dx + dy * dy);
            const V outside = vmax(1.0f - d * inverseRadius, V{});
            const V pull = 1.0f - job.scale * outside * outside;
            const V fx = vmin(vmax(job.cx + dx * pull - 0.5f, V{}), splat<V>(maxX));
            const V fy = vmin(vmax(job.cy + dy * pull - 0.5f, V{}), splat<V>(maxY));
            I column = __builtin_convertvector(fx, I);
            column = column < lastPairColumn ? column : I{} + lastPairColumn;
            const I row = __builtin_convertvector(fy, I);
            store<V>(fx - __builtin_convertvector(column, V), columnWeights + x);
            store<V>(fy - __builtin_convertvector(row, V), rowWeights + x);
            std::memcpy(columns + x, &column, sizeof column);
            std::memcpy(rows + x, &row, sizeof row);
        }
        std::uint8_t* target = job.target.row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* upper = source.row(rows[x]);
            const std::uint8_t* lower = source.row(std::min(rows[x] + 1, source.height - 1));
            const float wx = singleColumn ? 0.0f : columnWeights[x];
            const float wy = rowWeights[x];
            std::uint8_t taps[16];
            std::memcpy(taps, upper + columns[x] * 4, singleColumn ? 4 : 8);
            std::memcpy(taps + 8, lower + columns[x] * 4, singleColumn ? 4 : 8);
            if (singleColumn) {
                std::memcpy(taps + 4, taps, 4);
                std::memcpy(taps + 12, taps + 8, 4);
            }
            const float w00 = (1 - wx) * (1 - wy);
            const float w10 = wx * (1 - wy);
            const float w01 = (1 - wx) * wy;
            const float w11 = wx * wy;
            const Vec16 weighted = load<Vec16>(taps)
                * Vec16{w00, w00, w00, w00, w10, w10, w10, w10, w01, w01, w01, w01, w11, w11, w11, w11};
            const Vec8 half = __builtin_shufflevector(weighted, weighted, 0, 1, 2, 3, 4, 5, 6, 7)
                + __builtin_shufflevector(weighted, weighted, 8, 9, 10, 11, 12, 13, 14, 15);
            Vec4 pixel = __builtin_shufflevector(half, half, 0, 1, 2, 3) + __builtin_shufflevector(half, half, 4, 5, 6, 7);
            if (job.vignette) {
                const float f = shading[x];
                pixel *= Vec4{f, f, f, 1.0f};
            }
            store<Vec4>(pixel, target + x * 4);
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
    const VignetteJob job{{image.bits(), image.width(), image.height(), image.bytesPerLine()}, float(intensity),
        float(4.0 / (radius * radius) / (halfDiagonal * halfDiagonal))};
    parallelRows(image.height(), std::max(1, kMinimumPixelsPerChunk / std::max(image.width(), 1)),
        [&job](int begin, int end) { vignetteKernelDispatch(job, begin, end); });
}

namespace {

QImage runBump(const QImage& image, QPointF centre, double radius, double scale, const VignetteParameters* vignette)
{
    if (image.isNull())
        return image;
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool bends = std::isfinite(radius) && radius > 0 && std::isfinite(scale) && scale != 0
        && std::isfinite(centre.x()) && std::isfinite(centre.y());
    const bool shades = vignette && std::isfinite(vignette->intensity) && std::isfinite(vignette->radius)
        && vignette->radius > 0 && vignette->intensity != 0;
    if (!bends) {
        if (shades)
            applyVignette(source, vignette->intensity, vignette->radius);
        return source;
    }
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return source;
    BumpJob job{{source.constBits(), source.width(), source.height(), source.bytesPerLine()},
        {target.bits(), target.width(), target.height(), target.bytesPerLine()}, float(centre.x()),
        float(centre.y()), float(radius), float(std::clamp(scale, -2.0, 0.99))};
    if (shades) {
        const double halfDiagonal = std::max(0.5 * std::hypot(source.width(), source.height()), 0.5);
        job.vignette = true;
        job.intensity = float(vignette->intensity);
        job.k = float(4.0 / (vignette->radius * vignette->radius) / (halfDiagonal * halfDiagonal));
    }
    parallelRows(target.height(), std::max(1, kMinimumPixelsPerChunk / std::max(target.width(), 1)),
        [&job](int begin, int end) { bumpKernelDispatch(job, begin, end); });
    return target;
}

} // namespace

QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale)
{
    return runBump(image, centre, radius, scale, nullptr);
}

QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale, VignetteParameters vignette)
{
    return runBump(image, centre, radius, scale, &vignette);
}

} // namespace velotrine
