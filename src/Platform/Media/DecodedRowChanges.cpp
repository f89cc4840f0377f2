#include "Platform/Media/DecodedRowChanges.h"

#include "Platform/Imaging/ProcessorFeatures.h"
#include "Platform/Media/FFmpeg.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace velotrine {

namespace {

std::uint64_t nextRunId()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

// A span reaching every column, for a pair whose columns are not known.
constexpr std::pair<int, int> kWholePair { 0, std::numeric_limits<int>::max() };

// A change of one chroma sample reaches the luma pixels it serves and the neighbours that a
// conversion's chroma filter weighs it into.
constexpr int kChromaReach = 8;

const std::uint8_t* rowOf(const AVFrame* frame, int plane, int row)
{
    return frame->data[plane] + std::ptrdiff_t(row) * frame->linesize[plane];
}

// The first byte of [from, end) where two rows differ, or `end`, one byte at a time.
int firstDifferingBytewise(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
    for (; from < end; ++from)
        if (a[from] != b[from])
            return from;
    return end;
}

// One past the last byte of [from, end) where two rows differ, or `from`, one byte at a time.
int lastDifferingBytewise(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
    for (; end > from; --end)
        if (a[end - 1] != b[end - 1])
            return end;
    return from;
}

#if defined(__x86_64__)
#define VELOTRINE_AVX2 __attribute__((target("avx2")))

// Of 32 bytes of two rows, a bit for each that differs.
VELOTRINE_AVX2 inline unsigned differingBits(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    return ~unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, y)));
}

// Whether 128 bytes of two rows are equal: four loads at once keep the memory busy.
VELOTRINE_AVX2 inline bool same128(const std::uint8_t* a, const std::uint8_t* b)
{
    __m256i equal = _mm256_set1_epi8(-1);
    for (int i = 0; i < 128; i += 32)
        equal = _mm256_and_si256(equal,
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i)),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i))));
    return _mm256_movemask_epi8(equal) == -1;
}

VELOTRINE_AVX2 int firstDifferingAvx2(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
    while (from + 128 <= end && same128(a + from, b + from))
        from += 128;
    for (; from + 32 <= end; from += 32)
        if (const unsigned bits = differingBits(a + from, b + from))
            return from + __builtin_ctz(bits);
    return firstDifferingBytewise(a, b, from, end);
}

VELOTRINE_AVX2 int lastDifferingAvx2(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
    while (end - 128 >= from && same128(a + end - 128, b + end - 128))
        end -= 128;
    for (; end - 32 >= from; end -= 32)
        if (const unsigned bits = differingBits(a + end - 32, b + end - 32))
            return end - __builtin_clz(bits);
    return lastDifferingBytewise(a, b, from, end);
}

#undef VELOTRINE_AVX2
#endif

// The first byte of [from, end) where two rows differ, or `end`.
int firstDiffering(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
#if defined(__x86_64__)
    if (processorHasAvx2())
        return firstDifferingAvx2(a, b, from, end);
#endif
    return firstDifferingBytewise(a, b, from, end);
}

// One past the last byte of [from, end) where two rows differ, or `from`.
int lastDiffering(const std::uint8_t* a, const std::uint8_t* b, int from, int end)
{
#if defined(__x86_64__)
    if (processorHasAvx2())
        return lastDifferingAvx2(a, b, from, end);
#endif
    return lastDifferingBytewise(a, b, from, end);
}

// The bytes [first, end) of a row outside which two pictures' rows are equal, or those of
// `within` where the rows are equal outside it ((0, 0) for none): the bytes within it are not
// compared, so a pair's rows after the first are read only beside what differs already.
std::pair<int, int> differingBytes(
    const AVFrame* a, const AVFrame* b, int plane, int row, int bytes, std::pair<int, int> within = { 0, 0 })
{
    const std::uint8_t* x = rowOf(a, plane, row);
    const std::uint8_t* y = rowOf(b, plane, row);
    if (isEmptySpan(within)) {
        const int first = firstDiffering(x, y, 0, bytes);
        return first < bytes ? std::pair { first, lastDiffering(x, y, first, bytes) } : std::pair { 0, 0 };
    }
    const int left = std::clamp(within.first, 0, bytes);
    const int right = std::clamp(within.second, left, bytes);
    const int first = firstDiffering(x, y, 0, left);
    const int end = lastDiffering(x, y, right, bytes);
    return spanUnion(spanUnion(within, first < left ? std::pair { first, left } : std::pair { 0, 0 }),
        end > right ? std::pair { right, end } : std::pair { 0, 0 });
}

std::pair<int, int> chromaReach(std::pair<int, int> bytes)
{
    return isEmptySpan(bytes) ? bytes : std::pair { 2 * bytes.first - kChromaReach, 2 * bytes.second + kChromaReach };
}

// The chroma bytes whose reach lies within the luma pixels `luma`, which need no comparing.
std::pair<int, int> chromaWithin(std::pair<int, int> luma)
{
    const int first = (luma.first + kChromaReach + 1) / 2;
    const int end = (luma.second - kChromaReach) / 2;
    return isEmptySpan(luma) || first >= end ? std::pair { 0, 0 } : std::pair { first, end };
}

// The flags of columns' pairs: 1 where a pair has columns that differ.
std::vector<std::uint8_t> pairFlags(const RowSpans& columns)
{
    std::vector<std::uint8_t> flags(columns.size(), 0);
    for (std::size_t pair = 0; pair < columns.size(); ++pair)
        flags[pair] = !isEmptySpan(columns[pair]);
    return flags;
}

bool sameLayout(const AVFrame* a, const AVFrame* b)
{
    return a->width == b->width && a->height == b->height && a->format == b->format && a->color_range == b->color_range
        && a->colorspace == b->colorspace;
}

// The runs alive, by id: a run leaves it in its destructor, under the lock its askers hold.
struct LiveRuns {
    std::mutex mutex;
    std::unordered_map<std::uint64_t, const DecodedRowChanges*> runs; // guarded by mutex
};

LiveRuns& liveRuns()
{
    static LiveRuns* runs = new LiveRuns; // outlives the runs destroyed at exit
    return *runs;
}

} // namespace

DecodedRowChanges::DecodedRowChanges()
    : m_id(nextRunId())
{
    LiveRuns& live = liveRuns();
    std::lock_guard lock(live.mutex);
    live.runs.emplace(m_id, this);
}

DecodedRowChanges::~DecodedRowChanges()
{
    LiveRuns& live = liveRuns();
    std::lock_guard lock(live.mutex);
    live.runs.erase(m_id);
}

std::optional<RowSpans> DecodedRowChanges::differingColumns(PictureStamp from, PictureStamp to)
{
    if (from.run == 0 || from.run != to.run)
        return std::nullopt;
    LiveRuns& live = liveRuns();
    std::lock_guard lock(live.mutex);
    const auto found = live.runs.find(from.run);
    if (found == live.runs.end())
        return std::nullopt;
    return found->second->differingColumns(from.ordinal, to.ordinal);
}

bool DecodedRowChanges::comparable(const AVFrame* frame)
{
    return frame && (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) && frame->width > 0
        && frame->height > 0 && frame->width % 2 == 0 && frame->height % 2 == 0 && frame->data[0] && frame->data[1]
        && frame->data[2];
}

std::int64_t DecodedRowChanges::note(const AVFrame* previous, const AVFrame* frame)
{
    const int pairs = frame->height / 2;
    RowSpans differing(std::size_t(pairs), kWholePair);
    if (previous && comparable(previous) && comparable(frame) && sameLayout(previous, frame)) {
        const int chromaBytes = frame->width / 2;
        for (int pair = 0; pair < pairs; ++pair) {
            const std::pair<int, int> top = differingBytes(previous, frame, 0, 2 * pair, frame->width);
            const std::pair<int, int> luma = differingBytes(previous, frame, 0, 2 * pair + 1, frame->width, top);
            const std::pair<int, int> known = chromaWithin(luma);
            differing[std::size_t(pair)] = spanUnion(luma,
                spanUnion(chromaReach(differingBytes(previous, frame, 1, pair, chromaBytes, known)),
                    chromaReach(differingBytes(previous, frame, 2, pair, chromaBytes, known))));
        }
    }
    return noteColumns(std::move(differing));
}

std::int64_t DecodedRowChanges::noteColumns(RowSpans differing)
{
    std::lock_guard lock(m_mutex);
    m_changes.push_back(std::move(differing));
    if (m_changes.size() > kKeptChanges)
        m_changes.pop_front();
    return m_nextOrdinal++;
}

std::optional<std::vector<std::uint8_t>> DecodedRowChanges::differingPairs(std::int64_t from, std::int64_t to) const
{
    const std::optional<RowSpans> columns = differingColumns(from, to);
    return columns ? std::optional(pairFlags(*columns)) : std::nullopt;
}

std::optional<RowSpans> DecodedRowChanges::differingColumns(std::int64_t from, std::int64_t to) const
{
    const std::int64_t low = std::min(from, to);
    const std::int64_t high = std::max(from, to);
    std::lock_guard lock(m_mutex);
    const std::int64_t firstKept = m_nextOrdinal - std::int64_t(m_changes.size());
    // The change into `low` itself is not needed, only those after it.
    if (low < firstKept - 1 || high >= m_nextOrdinal || low < 0 || m_changes.empty())
        return std::nullopt;
    const std::size_t pairs = m_changes[std::size_t(std::max(low, firstKept) - firstKept)].size();
    RowSpans differing(pairs, { 0, 0 });
    for (std::int64_t ordinal = low + 1; ordinal <= high; ++ordinal) {
        const RowSpans& change = m_changes[std::size_t(ordinal - firstKept)];
        if (change.size() != pairs)
            return std::nullopt;
        for (std::size_t pair = 0; pair < pairs; ++pair)
            differing[pair] = spanUnion(differing[pair], change[pair]);
    }
    return differing;
}

} // namespace velotrine
