#include "Platform/Imaging/GaussianBlur.h"

#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/Simd.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velotrine {

namespace {

constexpr double kMinimumRadius = 0.05;
constexpr double kBoxesFromSigma = 2.0;
constexpr double kReduceFromSigma = 3.0;
constexpr double kSigmaPerReduction = 2.5;

// A box of 2r + 1 taps of weight 1 and two end taps of weight alpha (0 <= alpha < 1).
struct Box {
    int radius = 0;
    float alpha = 0;
    float norm = 1;
    // How far the three passes reach: the padding each line needs.
    int reach() const { return 3 * (radius + 1); }
};

// The extended box whose variance is exactly `variance`:
//     variance(r, alpha) = (r (r + 1) (2r + 1) / 3 + 2 alpha (r + 1)^2) / (2r + 1 + 2 alpha).
Box boxForVariance(double variance)
{
    int r = std::max(int(std::floor((std::sqrt(12.0 * variance + 1.0) - 1.0) / 2.0)), 0);
    while (r > 0 && r * (r + 1) / 3.0 > variance)
        --r;
    while ((r + 1) * (r + 2) / 3.0 <= variance)
        ++r;
    const double alpha = (2 * r + 1) * (variance - r * (r + 1) / 3.0) / (2.0 * ((r + 1.0) * (r + 1.0) - variance));
    return { r, float(alpha), float(1.0 / (2 * r + 1 + 2 * alpha)) };
}

// One box pass along a line of elements of E floats each; fills out[r + 1, length - r - 1).
template <typename V, int E> VELOTRINE_INLINE void boxPass(const float* in, float* out, int length, const Box& box)
{
    constexpr int W = kWidth<V>;
    constexpr int K = E / W;
    const int r = box.radius;
    const int first = r + 1;
    const int last = length - r - 1;
    if (last <= first)
        return;
    V sum[K] = {};
    for (int j = 1; j <= 2 * r + 1; ++j)
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k)
            sum[k] += load<V>(in + j * E + k * W);
    const float alpha = box.alpha;
    const float norm = box.norm;
    for (int i = first; i < last; ++i) {
        const float* below = in + (i - r - 1) * E;
        const float* dropped = in + (i - r) * E;
        const float* above = in + (i + r + 1) * E;
        float* target = out + i * E;
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            const V high = load<V>(above + k * W);
            store<V>((sum[k] + alpha * (load<V>(below + k * W) + high)) * norm, target + k * W);
            sum[k] += high - load<V>(dropped + k * W);
        }
    }
}

// The filter along one axis: three equal extended boxes, or for small sigma (where three
// tiny boxes are a poor Gaussian) the sampled Gaussian itself, taps to 3 sigma.
struct LineFilter {
    Box box;
    std::vector<float> taps; // empty: the boxes; else weights for offsets -reach...reach
    int reach() const { return taps.empty() ? box.reach() : int(taps.size() / 2); }
};

LineFilter lineFilterForSigma(double sigma)
{
    LineFilter filter { boxForVariance(sigma * sigma / 3.0), {} };
    if (sigma < kBoxesFromSigma) {
        const int reach = std::max(1, int(std::ceil(3.0 * sigma)));
        filter.taps.resize(size_t(2 * reach + 1));
        double total = 0;
        for (int i = -reach; i <= reach; ++i)
            total += filter.taps[size_t(i + reach)] = float(std::exp(-i * i / (2.0 * sigma * sigma)));
        for (float& tap : filter.taps)
            tap = float(tap / total);
    }
    return filter;
}

template <typename V, int E>
VELOTRINE_INLINE void tapsPass(const float* in, float* out, int length, const std::vector<float>& taps)
{
    constexpr int W = kWidth<V>;
    constexpr int K = E / W;
    const int reach = int(taps.size() / 2);
    for (int i = reach; i < length - reach; ++i) {
        V sum[K] = {};
        for (int j = -reach; j <= reach; ++j) {
            const float weight = taps[size_t(j + reach)];
            const float* source = in + (i + j) * E;
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k)
                sum[k] += weight * load<V>(source + k * W);
        }
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k)
            store<V>(sum[k], out + i * E + k * W);
    }
}

// Filters a line padded by filter.reach() from a into b (a may be overwritten).
template <typename V, int E> VELOTRINE_INLINE void filterLine(float* a, float* b, int length, const LineFilter& filter)
{
    if (!filter.taps.empty()) {
        tapsPass<V, E>(a, b, length, filter.taps);
        return;
    }
    // Each pass reads only what the previous one wrote, so no stale value of the reused
    // lines ever enters a running sum (where it would leave rounding behind).
    const int step = filter.box.radius + 1;
    boxPass<V, E>(a, b, length, filter.box);
    boxPass<V, E>(b + step * E, a + step * E, length - 2 * step, filter.box);
    boxPass<V, E>(a + 2 * step * E, b + 2 * step * E, length - 4 * step, filter.box);
}

// Fills the padding of a line of `count` elements placed at [pad, pad + count).
template <int E> VELOTRINE_INLINE void padLine(float* line, int pad, int count, EdgeMode edges)
{
    const float* first = line + pad * E;
    const float* last = line + (pad + count - 1) * E;
    for (int e = 0; e < pad; ++e) {
        float* before = line + e * E;
        float* after = line + (pad + count + e) * E;
        if (edges == EdgeMode::clamp) {
            std::memcpy(before, first, E * sizeof(float));
            std::memcpy(after, last, E * sizeof(float));
        } else {
            std::memset(before, 0, E * sizeof(float));
            std::memset(after, 0, E * sizeof(float));
        }
    }
}

template <typename T> struct BlurJob {
    Plane<T> plane;
    LineFilter filter;
    EdgeMode edges;
};

// Horizontal passes: eight rows at a time, pixel x of the eight rows in one element, so the
// running sums of different rows do not wait on each other.
constexpr int kRowsPerGroup = 8;

template <typename V, typename Job> VELOTRINE_INLINE void rowsKernel(const Job& job, int begin, int end)
{
    constexpr int E = kRowsPerGroup * 4;
    const auto& plane = job.plane;
    const int pad = job.filter.reach();
    const int length = plane.width + 2 * pad;
    float* a = scratch(0, size_t(length) * E);
    float* b = scratch(1, size_t(length) * E);
    for (int group = begin; group < end; ++group) {
        const int y0 = group * kRowsPerGroup;
        const int rows = std::min(kRowsPerGroup, plane.height - y0);
        for (int r = 0; r < kRowsPerGroup; ++r) {
            const auto* source = plane.row(y0 + std::min(r, rows - 1));
            float* target = a + pad * E + r * 4;
            for (int x = 0; x < plane.width; ++x)
                store<Vec4>(load<Vec4>(source + x * 4), target + x * E);
        }
        padLine<E>(a, pad, plane.width, job.edges);
        filterLine<V, E>(a, b, length, job.filter);
        for (int r = 0; r < rows; ++r) {
            auto* target = plane.row(y0 + r);
            const float* source = b + pad * E + r * 4;
            for (int x = 0; x < plane.width; ++x)
                store<Vec4>(load<Vec4>(source + x * E), target + x * 4);
        }
    }
}
VELOTRINE_SIMD_DISPATCH(rowsKernel)

// Vertical passes: strips sixteen pixels wide.
constexpr int kColumnsPerStrip = 16;

template <typename V, typename Job> VELOTRINE_INLINE void columnsKernel(const Job& job, int begin, int end)
{
    constexpr int E = kColumnsPerStrip * 4;
    constexpr int W = kWidth<V>;
    const auto& plane = job.plane;
    const int pad = job.filter.reach();
    const int length = plane.height + 2 * pad;
    float* a = scratch(0, size_t(length) * E);
    float* b = scratch(1, size_t(length) * E);
    for (int strip = begin; strip < end; ++strip) {
        const int x0 = strip * kColumnsPerStrip;
        const int columns = std::min(kColumnsPerStrip, plane.width - x0);
        for (int y = 0; y < plane.height; ++y) {
            const auto* source = plane.row(y) + x0 * 4;
            float* target = a + (pad + y) * E;
            if (columns == kColumnsPerStrip) {
#pragma GCC unroll 16
                for (int k = 0; k < E / W; ++k)
                    store<V>(load<V>(source + k * W), target + k * W);
            } else {
                for (int c = 0; c < kColumnsPerStrip; ++c)
                    store<Vec4>(load<Vec4>(source + std::min(c, columns - 1) * 4), target + c * 4);
            }
        }
        padLine<E>(a, pad, plane.height, job.edges);
        filterLine<V, E>(a, b, length, job.filter);
        for (int y = 0; y < plane.height; ++y) {
            const float* source = b + (pad + y) * E;
            auto* target = plane.row(y) + x0 * 4;
            if (columns == kColumnsPerStrip) {
#pragma GCC unroll 16
                for (int k = 0; k < E / W; ++k)
                    store<V>(load<V>(source + k * W), target + k * W);
            } else {
                for (int c = 0; c < columns; ++c)
                    store<Vec4>(load<Vec4>(source + c * 4), target + c * 4);
            }
        }
    }
}
VELOTRINE_SIMD_DISPATCH(columnsKernel)

template <typename T> void blurPlane(const Plane<T>& plane, double sigma, EdgeMode edges)
{
    const BlurJob<T> job { plane, lineFilterForSigma(sigma), edges };
    const int groups = (plane.height + kRowsPerGroup - 1) / kRowsPerGroup;
    parallelRows(groups, std::max(1, 4096 / std::max(plane.width, 1)),
        [&job](int begin, int end) { rowsKernelDispatch(job, begin, end); });
    const int strips = (plane.width + kColumnsPerStrip - 1) / kColumnsPerStrip;
    parallelRows(strips, std::max(1, 4096 / std::max(plane.height, 1)),
        [&job](int begin, int end) { columnsKernelDispatch(job, begin, end); });
}

// Averages f x f blocks into a float picture of ceil(w / f) x ceil(h / f) with a border of
// one block on every side. Blocks that reach past the edge see the edge pixels repeated
// (clamp) or transparent pixels; so does the border, which makes repeating the border
// outward exact for both modes (past the edge a clamped picture is constant along the axis).
struct ReduceJob {
    Plane<std::uint8_t> plane;
    int f;
    Plane<float> small; // bordered
    EdgeMode edges;
};

template <typename V, typename Job> VELOTRINE_INLINE void reduceKernel(const Job& job, int begin, int end)
{
    constexpr int W = kWidth<V>;
    const auto& plane = job.plane;
    const int f = job.f;
    const int blocks = job.small.width - 2;
    const int paddedWidth = blocks * f;
    float* sums = scratch(0, size_t(paddedWidth) * 4);
    const int whole = plane.width * 4 / W * W;
    const float scale = 1.0f / float(f * f);
    const bool clamp = job.edges == EdgeMode::clamp;
    for (int bordered = begin; bordered < end; ++bordered) {
        std::memset(sums, 0, size_t(paddedWidth) * 4 * sizeof(float));
        for (int dy = 0; dy < f; ++dy) {
            const int y = (bordered - 1) * f + dy;
            if (!clamp && (y < 0 || y >= plane.height))
                continue;
            const std::uint8_t* row = plane.row(std::clamp(y, 0, plane.height - 1));
            for (int i = 0; i < whole; i += W)
                store<V>(load<V>(sums + i) + load<V>(row + i), sums + i);
            for (int i = whole; i < plane.width * 4; i += 4)
                store<Vec4>(load<Vec4>(sums + i) + load<Vec4>(row + i), sums + i);
        }
        if (clamp) {
            for (int x = plane.width; x < paddedWidth; ++x)
                std::memcpy(sums + x * 4, sums + (plane.width - 1) * 4, 4 * sizeof(float));
        }
        float* target = job.small.row(bordered);
        for (int block = 0; block < blocks; ++block) {
            const float* first = sums + block * f * 4;
            Vec4 sum = load<Vec4>(first);
            for (int j = 1; j < f; ++j)
                sum += load<Vec4>(first + j * 4);
            store<Vec4>(sum * scale, target + (block + 1) * 4);
        }
        const float edgeScale = clamp ? float(f) * scale : 0.0f;
        store<Vec4>(load<Vec4>(sums) * edgeScale, target);
        store<Vec4>(load<Vec4>(sums + (plane.width - 1) * 4) * edgeScale, target + (blocks + 1) * 4);
    }
}
VELOTRINE_SIMD_DISPATCH(reduceKernel)

// Bilinear expansion back to full size: output pixel x samples the small picture at
// (x + 0.5) / f - 0.5, the centre of the block it came from.
struct Tap {
    int index; // of the left (upper) sample in the bordered small picture
    float weight;
};

struct ExpandJob {
    Plane<float> small; // bordered
    Plane<std::uint8_t> plane;
    int f;
    std::vector<Tap> phases; // output column f i + k reads bordered samples i + phases[k].index and the next
    std::vector<Tap> rows;
};

std::vector<Tap> expansionTaps(int count, int borderedCount, int f)
{
    std::vector<Tap> taps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double position = (i + 0.5) / f - 0.5;
        const int lower = int(std::floor(position));
        taps[size_t(i)] = { std::clamp(lower + 1, 0, borderedCount - 2), float(position - lower) };
    }
    return taps;
}

template <typename V, typename Job> VELOTRINE_INLINE void expandKernel(const Job& job, int begin, int end)
{
    constexpr int W = kWidth<V>;
    const auto& small = job.small;
    const auto& plane = job.plane;
    // Room for the last group of four blocks to read and write past the row's end.
    float* blended = scratch(0, size_t(small.width + 4) * 4);
    float* expanded = scratch(1, size_t(job.f) * size_t(small.width + 4) * 4);
    const int whole = plane.width * 4 / W * W;
    for (int y = begin; y < end; ++y) {
        const Tap tap = job.rows[size_t(y)];
        const float* upper = small.row(tap.index);
        const float* lower = small.row(tap.index + 1);
        for (int i = 0; i < small.width * 4; i += 4) {
            const Vec4 a = load<Vec4>(upper + i);
            store<Vec4>(a + tap.weight * (load<Vec4>(lower + i) - a), blended + i);
        }
        // Columns by phase: every f-th output pixel has the same taps relative to its block,
        // so four blocks are blended at once.
        const int blocks = small.width - 2;
        for (int i = 0; i < blocks; i += 4) {
            for (int k = 0; k < job.f; ++k) {
                const Tap phase = job.phases[size_t(k)];
                const Vec16 a = load<Vec16>(blended + (i + phase.index) * 4);
                const Vec16 b = load<Vec16>(blended + (i + phase.index + 1) * 4);
                const Vec16 mixed = a + phase.weight * (b - a);
                float* target = expanded + (job.f * i + k) * 4;
                const int step = job.f * 4;
                store<Vec4>(__builtin_shufflevector(mixed, mixed, 0, 1, 2, 3), target);
                store<Vec4>(__builtin_shufflevector(mixed, mixed, 4, 5, 6, 7), target + step);
                store<Vec4>(__builtin_shufflevector(mixed, mixed, 8, 9, 10, 11), target + 2 * step);
                store<Vec4>(__builtin_shufflevector(mixed, mixed, 12, 13, 14, 15), target + 3 * step);
            }
        }
        std::uint8_t* row = plane.row(y);
        for (int i = 0; i < whole; i += W)
            store<V>(load<V>(expanded + i), row + i);
        for (int i = whole; i < plane.width * 4; i += 4)
            store<Vec4>(load<Vec4>(expanded + i), row + i);
    }
}
VELOTRINE_SIMD_DISPATCH(expandKernel)

} // namespace

void gaussianBlur(QImage& image, double radius, EdgeMode edges)
{
    if (image.isNull() || !(radius >= kMinimumRadius) || !std::isfinite(radius))
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const double sigma = radius;
    const Plane<std::uint8_t> plane { image.bits(), image.width(), image.height(), image.bytesPerLine() };
    if (sigma < kReduceFromSigma) {
        blurPlane(plane, sigma, edges);
        return;
    }
    const int f = std::max(2, int(std::floor(sigma / kSigmaPerReduction)));
    const int smallWidth = (plane.width + f - 1) / f + 2;
    const int smallHeight = (plane.height + f - 1) / f + 2;
    // Every pixel of the small picture is written by the reduction before it is read.
    const auto small = std::make_unique_for_overwrite<float[]>(size_t(smallWidth) * smallHeight * 4);
    const Plane<float> smallPlane { small.get(), smallWidth, smallHeight, qsizetype(smallWidth) * 4 };
    const ReduceJob reduction { plane, f, smallPlane, edges };
    parallelRows(smallHeight, std::max(1, 2048 / std::max(plane.width, 1)),
        [&reduction](int begin, int end) { reduceKernelDispatch(reduction, begin, end); });
    const double smallVariance = (sigma * sigma - (f * f - 1) / 12.0 - f * f / 6.0) / double(f * f);
    blurPlane(smallPlane, std::sqrt(smallVariance), edges);
    std::vector<Tap> phases = expansionTaps(f, smallWidth, f);
    const ExpandJob expansion { smallPlane, plane, f, std::move(phases), expansionTaps(plane.height, smallHeight, f) };
    parallelRows(plane.height, std::max(1, 16384 / std::max(plane.width, 1)),
        [&expansion](int begin, int end) { expandKernelDispatch(expansion, begin, end); });
}

QImage gaussianBlurred(const QImage& image, double radius, EdgeMode edges)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    gaussianBlur(result, radius, edges);
    return result;
}

} // namespace velotrine
