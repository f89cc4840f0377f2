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
    const auto& plane = job.plane;
    const float cx = plane.width * 0.5f;
    const float cy = plane.height * 0.5f;
    // Each pixel's factor repeated over its colour lanes, 1 on its alpha lane.
    float* factors = scratch(0, size_t(plane.width) * 4 + 16);
    const int whole = plane.width * 4 / W * W;
    for (int y = begin; y < end; ++y) {
        const float dy = y + 0.5f - cy;
        for (int x = 0; x < plane.width; ++x) {
            const float dx = x + 0.5f - cx;
            const float q = 1.0f + job.k * (dx * dx + dy * dy);
            const float factor = std::max(1.0f - job.intensity * (1.0f - 1.0f / (q * q)), 0.0f);
            float* f = factors + x * 4;
            f[0] = f[1] = f[2] = factor;
            f[3] = 1.0f;
        }
        std::uint8_t* row = plane.row(y);
        for (int i = 0; i < whole; i += W)
            store<V>(load<V>(row + i) * load<V>(factors + i), row + i);
        for (int i = whole; i < plane.width * 4; i += 4)
            store<Vec4>(load<Vec4>(row + i) * load<Vec4>(factors + i), row + i);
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
};

// Bilinear sample at pixel coordinates (u, v) (centres at +0.5), edges clamped.
VELOTRINE_INLINE Vec4 sampleClamped(const Plane<const std::uint8_t>& plane, float u, float v)
{
    const float fx = std::clamp(u - 0.5f, 0.0f, float(plane.width - 1));
    const float fy = std::clamp(v - 0.5f, 0.0f, float(plane.height - 1));
    const int x0 = int(fx);
    const int y0 = int(fy);
    const int x1 = std::min(x0 + 1, plane.width - 1);
    const int y1 = std::min(y0 + 1, plane.height - 1);
    const float wx = fx - float(x0);
    const float wy = fy - float(y0);
    const std::uint8_t* upper = plane.row(y0);
    const std::uint8_t* lower = plane.row(y1);
    const Vec4 a = load<Vec4>(upper + x0 * 4);
    const Vec4 b = load<Vec4>(upper + x1 * 4);
    const Vec4 c = load<Vec4>(lower + x0 * 4);
    const Vec4 d = load<Vec4>(lower + x1 * 4);
    const Vec4 top = a + wx * (b - a);
    const Vec4 bottom = c + wx * (d - c);
    return top + wy * (bottom - top);
}

template <typename V, typename Job>
VELOTRINE_INLINE void bumpKernel(const Job& job, int begin, int end)
{
    const float inverseRadius = 1.0f / job.radius;
    for (int y = begin; y < end; ++y) {
        const float py = y + 0.5f;
        const float dy = py - job.cy;
        std::uint8_t* row = job.target.row(y);
        const std::uint8_t* sourceRow = job.source.row(y);
        for (int x = 0; x < job.target.width; ++x) {
            const float px = x + 0.5f;
            const float dx = px - job.cx;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= job.radius) {
                std::memcpy(row + x * 4, sourceRow + x * 4, 4);
                continue;
            }
            const float outside = 1.0f - d * inverseRadius;
            const float pull = 1.0f - job.scale * outside * outside;
            store<Vec4>(sampleClamped(job.source, job.cx + dx * pull, job.cy + dy * pull), row + x * 4);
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

QImage bumpDistorted(const QImage& image, QPointF centre, double radius, double scale)
{
    if (image.isNull())
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!std::isfinite(radius) || radius <= 0 || !std::isfinite(scale) || scale == 0 || !std::isfinite(centre.x())
        || !std::isfinite(centre.y()))
        return source;
    QImage target(source.size(), QImage::Format_ARGB32_Premultiplied);
    const BumpJob job{{source.constBits(), source.width(), source.height(), source.bytesPerLine()},
        {target.bits(), target.width(), target.height(), target.bytesPerLine()}, float(centre.x()),
        float(centre.y()), float(radius), float(std::clamp(scale, -2.0, 0.99))};
    parallelRows(target.height(), std::max(1, kMinimumPixelsPerChunk / std::max(target.width(), 1)),
        [&job](int begin, int end) { bumpKernelDispatch(job, begin, end); });
    return target;
}

} // namespace velotrine
