#include "Platform/Media/DecodedRowChanges.h"

#include "Platform/Media/FFmpeg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace velotrine {

namespace {

std::uint64_t nextRunId()
{
    static std::atomic<std::uint64_t> counter { 0 };
    return ++counter;
}

bool sameRows(const AVFrame* a, const AVFrame* b, int plane, int row, int bytes)
{
    return std::memcmp(a->data[plane] + std::ptrdiff_t(row) * a->linesize[plane],
               b->data[plane] + std::ptrdiff_t(row) * b->linesize[plane], std::size_t(bytes))
        == 0;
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

std::optional<std::vector<std::uint8_t>> DecodedRowChanges::differingPairs(PictureStamp from, PictureStamp to)
{
    if (from.run == 0 || from.run != to.run)
        return std::nullopt;
    LiveRuns& live = liveRuns();
    std::lock_guard lock(live.mutex);
    const auto found = live.runs.find(from.run);
    if (found == live.runs.end())
        return std::nullopt;
    return found->second->differingPairs(from.ordinal, to.ordinal);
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
    std::vector<std::uint8_t> differing(std::size_t(pairs), 1);
    if (previous && comparable(previous) && comparable(frame) && sameLayout(previous, frame)) {
        const int chromaBytes = frame->width / 2;
        for (int pair = 0; pair < pairs; ++pair) {
            differing[std::size_t(pair)] = !(sameRows(previous, frame, 0, 2 * pair, frame->width)
                && sameRows(previous, frame, 0, 2 * pair + 1, frame->width)
                && sameRows(previous, frame, 1, pair, chromaBytes) && sameRows(previous, frame, 2, pair, chromaBytes));
        }
    }
    return note(std::move(differing));
}

std::int64_t DecodedRowChanges::note(std::vector<std::uint8_t> differing)
{
    std::lock_guard lock(m_mutex);
    m_changes.push_back(std::move(differing));
    if (m_changes.size() > kKeptChanges)
        m_changes.pop_front();
    return m_nextOrdinal++;
}

std::optional<std::vector<std::uint8_t>> DecodedRowChanges::differingPairs(std::int64_t from, std::int64_t to) const
{
    const std::int64_t low = std::min(from, to);
    const std::int64_t high = std::max(from, to);
    std::lock_guard lock(m_mutex);
    const std::int64_t firstKept = m_nextOrdinal - std::int64_t(m_changes.size());
    // The change into `low` itself is not needed, only those after it.
    if (low < firstKept - 1 || high >= m_nextOrdinal || low < 0 || m_changes.empty())
        return std::nullopt;
    const std::size_t pairs = m_changes[std::size_t(std::max(low, firstKept) - firstKept)].size();
    std::vector<std::uint8_t> differing(pairs, 0);
    for (std::int64_t ordinal = low + 1; ordinal <= high; ++ordinal) {
        const std::vector<std::uint8_t>& change = m_changes[std::size_t(ordinal - firstKept)];
        if (change.size() != pairs)
            return std::nullopt;
        for (std::size_t pair = 0; pair < pairs; ++pair)
            differing[pair] |= change[pair];
    }
    return differing;
}

} // namespace velotrine
