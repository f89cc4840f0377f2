#pragma once

#include "Platform/Imaging/RowSample.h"
#include "Platform/Imaging/RowSpans.h"
#include "Platform/Media/PictureStamp.h"

#include <QRect>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace velotrine {

// What a pooled frame buffer holds beyond the underlay it was last drawn over, so that the next
// frame drawn into it lays the underlay again only where the last one drew above it, and its
// encoder picture converts only those parts. Kept with the buffer (PixelBufferPool::note); used
// by the one thread that holds the buffer's image.
// What a frame drew above its underlay besides its source picture and its pointer, as the
// drawing that made it compares it: a next frame drawn alike into the same buffer draws again
// only the rows its picture and pointers change.
class UnderlayRest {
public:
    virtual ~UnderlayRest() = default;
    virtual bool equals(const UnderlayRest& other) const = 0;
};

struct UnderlayNote {
    // The buffer equals the underlay picture of this QImage::cacheKey except within `rows`
    // (one span a row); 0, or rows of another count than the buffer's height: unknown, the
    // whole buffer may differ.
    qint64 underlayKey = 0;
    RowSpans rows;
    // The drawing's own, while it draws: the cacheKey of the underlay it laid, 0 for none.
    qint64 laidKey = 0;
    // Of a frame drawn at rest (null: unknown): what it drew, the source picture it drew, what
    // each row sampled of that picture, and the pixels its pointer may have drawn on.
    std::shared_ptr<const UnderlayRest> rest;
    PictureStamp picture;
    std::vector<RowSample> samples;
    QRect pointerReach;
    // The buffer's last drawings, oldest first, each numbered apart from every other drawing;
    // the last is the one it holds. With each, when known, the pixels of each row outside which
    // it equals the drawing before (empty: unknown), so that an encoder picture holding the
    // conversion of an earlier drawing converts only the pixels changed since.
    struct Drawing {
        std::uint64_t number = 0;
        RowSpans changedRows;
    };
    std::deque<Drawing> drawings;
    static constexpr std::size_t kKeptDrawings = 8;

    bool knows(int height) const { return underlayKey != 0 && rows.size() == std::size_t(height); }
    std::uint64_t drawing() const { return drawings.empty() ? 0 : drawings.back().number; }
    // Called before each drawing into the buffer.
    void beginDrawing()
    {
        static std::atomic<std::uint64_t> numbers { 0 };
        drawings.push_back({ ++numbers, {} });
        if (drawings.size() > kKeptDrawings)
            drawings.pop_front();
    }
    // The drawings back from the one before the last whose changes to the last are all known,
    // newest first.
    std::vector<std::uint64_t> drawingsWithKnownChanges(int height) const
    {
        std::vector<std::uint64_t> known;
        for (std::size_t i = drawings.size(); i > 1 && drawings[i - 1].changedRows.size() == std::size_t(height); --i)
            known.push_back(drawings[i - 2].number);
        return known;
    }
    // The pixels changed from `number` (one of drawingsWithKnownChanges) to the last drawing.
    RowSpans rowsChangedSince(std::uint64_t number) const
    {
        RowSpans rows;
        for (std::size_t i = drawings.size(); i > 1 && drawings[i - 2].number >= number; --i) {
            const RowSpans& changed = drawings[i - 1].changedRows;
            rows.resize(changed.size(), { 0, 0 });
            for (std::size_t y = 0; y < changed.size(); ++y)
                rows[y] = spanUnion(rows[y], changed[y]);
        }
        return rows;
    }
    void forget()
    {
        underlayKey = 0;
        rows.clear();
        laidKey = 0;
        rest.reset();
        picture = {};
        samples.clear();
        pointerReach = QRect();
        if (!drawings.empty())
            drawings.back().changedRows.clear();
    }
};

} // namespace velotrine
