#include "Platform/Media/Bgra420Conversion.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velotrine {

namespace {

// BT.709, limited range, in 1/65536: Y = 16 + 0.1826 R + 0.6142 G + 0.0620 B, and
// Cb = 128 - 0.1006 R - 0.3386 G + 0.4392 B, Cr = 128 + 0.4392 R - 0.3989 G - 0.0403 B.
constexpr int kYR = 11966, kYG = 40254, kYB = 4064;
constexpr int kUR = -6596, kUG = -22189, kUB = 28784;
constexpr int kVR = 28784, kVG = -26145, kVB = -2639;
constexpr int kHalf = 1 << 15;

// The rows are converted in loops of one pixel (luma) or one 2×2 block (chroma) each, which
// GCC vectorises when asked to, with an AVX2 version chosen at load time where the processor
// has it: about twice as fast as one loop doing both, with the same integer results.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define VELOTRINE_VECTORISED_ROW                                                                                       \
    __attribute__((optimize("tree-vectorize", "vect-cost-model=dynamic"), target_clones("avx2", "default")))
#else
#define VELOTRINE_VECTORISED_ROW
#endif

VELOTRINE_VECTORISED_ROW
void lumaRow(const std::uint8_t* __restrict pixels, std::uint8_t* __restrict luma, int width)
{
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = pixels + 4 * x;
        luma[x] = std::uint8_t(16 + ((kYR * p[2] + kYG * p[1] + kYB * p[0] + kHalf) >> 16));
    }
}

// Sums of four pixels: the coefficients take the mean with two more bits of shift.
VELOTRINE_VECTORISED_ROW
void chromaRow(const std::uint8_t* __restrict top, const std::uint8_t* __restrict bottom, std::uint8_t* __restrict u,
    std::uint8_t* __restrict v, int blocks)
{
    for (int i = 0; i < blocks; ++i) {
        const std::uint8_t* a = top + 8 * i;
        const std::uint8_t* b = bottom + 8 * i;
        const int red = a[2] + a[6] + b[2] + b[6];
        const int green = a[1] + a[5] + b[1] + b[5];
        const int blue = a[0] + a[4] + b[0] + b[4];
        u[i] = std::uint8_t(128 + ((kUR * red + kUG * green + kUB * blue + (kHalf << 2)) >> 18));
        v[i] = std::uint8_t(128 + ((kVR * red + kVG * green + kVB * blue + (kHalf << 2)) >> 18));
    }
}

// Two rows of pixels (`top`, `bottom`) into two rows of luma and one of each chroma.
void convertRowPair(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop, std::uint8_t* yBottom,
    std::uint8_t* u, std::uint8_t* v, int width)
{
    lumaRow(top, yTop, width);
    lumaRow(bottom, yBottom, width);
    chromaRow(top, bottom, u, v, width / 2);
}

} // namespace

void convertBgraToYuv420Bt709(const VideoFrameView& source, AVFrame* target, int threads)
{
    const int width = source.width;
    const int pairs = source.height / 2;
    const int chunks = std::clamp(threads, 1, std::max(1, pairs / 16));
    auto convertChunk = [&](int chunk) {
        const int first = pairs * chunk / chunks;
        const int last = pairs * (chunk + 1) / chunks;
        for (int pair = first; pair < last; ++pair) {
            const int row = pair * 2;
            convertRowPair(source.data + qsizetype(row) * source.bytesPerLine,
                source.data + qsizetype(row + 1) * source.bytesPerLine,
                target->data[0] + qsizetype(row) * target->linesize[0],
                target->data[0] + qsizetype(row + 1) * target->linesize[0],
                target->data[1] + qsizetype(pair) * target->linesize[1],
                target->data[2] + qsizetype(pair) * target->linesize[2], width);
        }
    };
    if (chunks == 1) {
        convertChunk(0);
        return;
    }
    std::vector<int> indices(static_cast<std::size_t>(chunks));
    for (int i = 0; i < chunks; ++i)
        indices[std::size_t(i)] = i;
    QtConcurrent::blockingMap(indices, [&](int chunk) { convertChunk(chunk); });
}

} // namespace velotrine
