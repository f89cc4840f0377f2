#include "Platform/Media/Bgra420Conversion.h"

#include "Platform/Imaging/ProcessorFeatures.h"

#include <QtConcurrent/QtConcurrentMap>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VELOTRINE_BGRA420_AVX2 1
#endif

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

#ifdef VELOTRINE_BGRA420_AVX2

// The same integers as the loops above, sixteen pixels of both rows at a time in one pass
// (the loops read each row twice and spend most of their time gathering the channels):
// the channels widened to 16 bits are multiplied and paired by madd. The green weight of
// luma does not fit a signed 16-bit lane, so it is taken less 65536 and the green added back
// after the shift, which is exact: (s + 65536 g) >> 16 = (s >> 16) + g.
#define VELOTRINE_AVX2 __attribute__((target("avx2")))

VELOTRINE_AVX2 inline __m256i bgraLoad8(const std::uint8_t* pixels)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
}

VELOTRINE_AVX2 inline __m256i bgraLumaWeights()
{
    constexpr short g = short(kYG - 65536);
    return _mm256_setr_epi16(kYB, g, kYR, 0, kYB, g, kYR, 0, kYB, g, kYR, 0, kYB, g, kYR, 0);
}

// The luma of eight pixels (as 32-bit lanes, in order) from their widened halves.
VELOTRINE_AVX2 inline __m256i bgraLuma8(__m256i pixels, __m256i low, __m256i high, __m256i weights)
{
    const __m256i sums = _mm256_hadd_epi32(_mm256_madd_epi16(low, weights), _mm256_madd_epi16(high, weights));
    const __m256i green = _mm256_and_si256(_mm256_srli_epi32(pixels, 8), _mm256_set1_epi32(0xff));
    const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kHalf)), 16);
    return _mm256_add_epi32(_mm256_add_epi32(shifted, green), _mm256_set1_epi32(16));
}

// One chroma component of eight 2×2 blocks (32-bit lanes, blocks 0 1 4 5 | 2 3 6 7) from the
// column sums of the two rows' widened halves.
VELOTRINE_AVX2 inline __m256i bgraChroma8(__m256i lowA, __m256i highA, __m256i lowB, __m256i highB, __m256i weights)
{
    const __m256i a = _mm256_hadd_epi32(_mm256_madd_epi16(lowA, weights), _mm256_madd_epi16(highA, weights));
    const __m256i b = _mm256_hadd_epi32(_mm256_madd_epi16(lowB, weights), _mm256_madd_epi16(highB, weights));
    const __m256i sums = _mm256_hadd_epi32(a, b);
    const __m256i shifted = _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kHalf << 2)), 18);
    return _mm256_add_epi32(shifted, _mm256_set1_epi32(128));
}

VELOTRINE_AVX2 void convertRowPairAvx2(const std::uint8_t* top, const std::uint8_t* bottom, std::uint8_t* yTop,
    std::uint8_t* yBottom, std::uint8_t* u, std::uint8_t* v, int width)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lumaWeights = bgraLumaWeights();
    const __m256i uWeights = _mm256_setr_epi16(kUB, kUG, kUR, 0, kUB, kUG, kUR, 0, kUB, kUG, kUR, 0, kUB, kUG, kUR, 0);
    const __m256i vWeights = _mm256_setr_epi16(kVB, kVG, kVR, 0, kVB, kVG, kVR, 0, kVB, kVG, kVR, 0, kVB, kVG, kVR, 0);
    // Lanes of the packed results back in pixel order.
    const __m256i rowOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i blockOrder = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i t0 = bgraLoad8(top + 4 * x), t1 = bgraLoad8(top + 4 * x + 32);
        const __m256i b0 = bgraLoad8(bottom + 4 * x), b1 = bgraLoad8(bottom + 4 * x + 32);
        // Pixels 0 1 | 4 5 (low) and 2 3 | 6 7 (high) of each group of eight, 16 bits a channel.
        const __m256i t0l = _mm256_unpacklo_epi8(t0, zero), t0h = _mm256_unpackhi_epi8(t0, zero);
        const __m256i t1l = _mm256_unpacklo_epi8(t1, zero), t1h = _mm256_unpackhi_epi8(t1, zero);
        const __m256i b0l = _mm256_unpacklo_epi8(b0, zero), b0h = _mm256_unpackhi_epi8(b0, zero);
        const __m256i b1l = _mm256_unpacklo_epi8(b1, zero), b1h = _mm256_unpackhi_epi8(b1, zero);

        const __m256i topLuma
            = _mm256_packs_epi32(bgraLuma8(t0, t0l, t0h, lumaWeights), bgraLuma8(t1, t1l, t1h, lumaWeights));
        const __m256i bottomLuma
            = _mm256_packs_epi32(bgraLuma8(b0, b0l, b0h, lumaWeights), bgraLuma8(b1, b1l, b1h, lumaWeights));
        const __m256i luma = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(topLuma, bottomLuma), rowOrder);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yTop + x), _mm256_castsi256_si128(luma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(yBottom + x), _mm256_extracti128_si256(luma, 1));

        // Column sums of the two rows; each madd and the first hadd then sum a block's two
        // columns and three channels.
        const __m256i c0l = _mm256_add_epi16(t0l, b0l), c0h = _mm256_add_epi16(t0h, b0h);
        const __m256i c1l = _mm256_add_epi16(t1l, b1l), c1h = _mm256_add_epi16(t1h, b1h);
        const __m256i blocksU = _mm256_permutevar8x32_epi32(bgraChroma8(c0l, c0h, c1l, c1h, uWeights), blockOrder);
        const __m256i blocksV = _mm256_permutevar8x32_epi32(bgraChroma8(c0l, c0h, c1l, c1h, vWeights), blockOrder);
        const __m256i words = _mm256_packs_epi32(blocksU, blocksV);
        const __m256i chroma = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), rowOrder);
        const __m128i both = _mm256_castsi256_si128(chroma);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(u + x / 2), both);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x / 2), _mm_unpackhi_epi64(both, both));
    }
    if (x < width) {
        lumaRow(top + 4 * x, yTop + x, width - x);
        lumaRow(bottom + 4 * x, yBottom + x, width - x);
        chromaRow(top + 4 * x, bottom + 4 * x, u + x / 2, v + x / 2, (width - x) / 2);
    }
}

#undef VELOTRINE_AVX2

#endif

using RowPairConversion = void (*)(
    const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*, int);

RowPairConversion rowPairConversion(Bgra420Instructions instructions)
{
#ifdef VELOTRINE_BGRA420_AVX2
    if (instructions == Bgra420Instructions::best && processorHasAvx2())
        return convertRowPairAvx2;
#else
    Q_UNUSED(instructions);
#endif
    return convertRowPair;
}

} // namespace

void convertBgraToYuv420Bt709(
    const VideoFrameView& source, AVFrame* target, int threads, Bgra420Instructions instructions)
{
    const RowPairConversion convertRows = rowPairConversion(instructions);
    const int width = source.width;
    const int pairs = source.height / 2;
    const int chunks = std::clamp(threads, 1, std::max(1, pairs / 16));
    auto convertChunk = [&](int chunk) {
        const int first = pairs * chunk / chunks;
        const int last = pairs * (chunk + 1) / chunks;
        for (int pair = first; pair < last; ++pair) {
            const int row = pair * 2;
            convertRows(source.data + qsizetype(row) * source.bytesPerLine,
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

void convertBgraToYuv420Bt709Within(
    const VideoFrameView& source, AVFrame* target, const RowSpans& pairs, Bgra420Instructions instructions)
{
    const RowPairConversion convertRows = rowPairConversion(instructions);
    const int count = std::min(source.height / 2, int(pairs.size()));
    for (int pair = 0; pair < count; ++pair) {
        const int first = std::max(pairs[std::size_t(pair)].first & ~1, 0);
        const int end = std::min((pairs[std::size_t(pair)].second + 1) & ~1, source.width & ~1);
        if (end <= first)
            continue;
        const int row = pair * 2;
        const qsizetype offset = qsizetype(first) * 4;
        convertRows(source.data + qsizetype(row) * source.bytesPerLine + offset,
            source.data + qsizetype(row + 1) * source.bytesPerLine + offset,
            target->data[0] + qsizetype(row) * target->linesize[0] + first,
            target->data[0] + qsizetype(row + 1) * target->linesize[0] + first,
            target->data[1] + qsizetype(pair) * target->linesize[1] + first / 2,
            target->data[2] + qsizetype(pair) * target->linesize[2] + first / 2, end - first);
    }
}

} // namespace velotrine
