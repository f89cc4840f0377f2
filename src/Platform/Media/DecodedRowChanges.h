#pragma once

#include "Platform/Imaging/RowSpans.h"
#include "Platform/Media/PictureStamp.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

struct AVFrame;

namespace velotrine {

// Which pairs of rows differ from one decoded picture to the next, along a run of pictures a
// decoder presents one after another: a picture converted into a buffer that holds the
// conversion of another picture of the run converts again only the pairs of rows that differ
// between the two (a screen recording changes a few rows a frame). Pairs of rows, because
// 4:2:0 chroma rows serve two rows each. Only 8-bit 4:2:0 pictures of even sides are
// compared (comparable); the decoder keeps one run from a seek or a change of its output to
// the next. Thread-safe: the decoding thread notes, the converting threads ask.
class DecodedRowChanges {
public:
    // A run of its own id, never 0 (PictureStamp's "nothing known").
    DecodedRowChanges();
    ~DecodedRowChanges();
    DecodedRowChanges(const DecodedRowChanges&) = delete;
    DecodedRowChanges& operator=(const DecodedRowChanges&) = delete;

    std::uint64_t id() const { return m_id; }

    // Whether pictures like `frame` are compared (and converted in part).
    static bool comparable(const AVFrame* frame);

    // Notes the next picture of the run, compared plane by plane with `previous` (the picture
    // noted before it, or null for the first: then every pair differs), and gives its ordinal.
    // Pictures of another size, format or colour range than `previous` differ everywhere.
    std::int64_t note(const AVFrame* previous, const AVFrame* frame);
    // The same for a picture whose differing pixels are known: for each pair of rows, the
    // columns [first, end) outside which it equals the one before ((0, 0) where equal).
    std::int64_t noteColumns(RowSpans differing);

    // For each pair of rows, 1 where the pictures `from` and `to` of the run may differ, 0
    // where they are equal; none when the changes between the two are no longer kept.
    std::optional<std::vector<std::uint8_t>> differingPairs(std::int64_t from, std::int64_t to) const;
    // The same as columns: for each pair of rows, the pixels [first, end) outside which the two
    // pictures are equal, (0, 0) where they are equal. A span may reach past the picture's
    // sides, and takes in the neighbours that a change of chroma reaches in its conversion.
    std::optional<RowSpans> differingColumns(std::int64_t from, std::int64_t to) const;
    // The same for two pictures named by their stamps, of whichever run lives: none when the
    // runs differ, either is unknown, or the run is gone. For code that draws the pictures.
    static std::optional<RowSpans> differingColumns(PictureStamp from, PictureStamp to);

private:
    // The changes of the last pictures noted: enough for the buffers of a reader's pictures in
    // flight, which hold older pictures of the run.
    static constexpr std::size_t kKeptChanges = 64;

    const std::uint64_t m_id;
    mutable std::mutex m_mutex;
    std::int64_t m_nextOrdinal = 0; // guarded by m_mutex
    // For the pictures m_nextOrdinal - size() ... m_nextOrdinal - 1, the columns of each pair
    // that differ from the picture before each; guarded by m_mutex.
    std::deque<RowSpans> m_changes;
};

} // namespace velotrine
