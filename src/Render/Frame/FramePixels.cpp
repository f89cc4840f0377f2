#include "Render/Frame/FramePixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace velotrine::ExportFrameRenderer {

void copyFramePixels(const QImage& from, QImage& to)
{
    const qsizetype row = qsizetype(from.width()) * from.depth() / 8;
    if (from.bytesPerLine() == to.bytesPerLine()) {
        std::memcpy(to.bits(), from.constBits(), std::size_t(from.sizeInBytes()));
        return;
    }
    for (int y = 0; y < from.height(); ++y)
        std::memcpy(to.scanLine(y), from.constScanLine(y), std::size_t(row));
}

void copyFramePixelsAround(const QImage& from, QImage& to, const QRect& kept)
{
    const QRect hole = kept & from.rect();
    if (hole.isEmpty() || from.depth() != 32) {
        copyFramePixels(from, to);
        return;
    }
    const qsizetype row = qsizetype(from.width()) * 4;
    const auto copyRows = [&](int first, int end) {
        if (first >= end)
            return;
        if (from.bytesPerLine() == to.bytesPerLine()) {
            std::memcpy(to.scanLine(first), from.constScanLine(first),
                std::size_t(from.bytesPerLine()) * std::size_t(end - first - 1) + std::size_t(row));
            return;
        }
        for (int y = first; y < end; ++y)
            std::memcpy(to.scanLine(y), from.constScanLine(y), std::size_t(row));
    };
    copyRows(0, hole.top());
    const std::size_t left = std::size_t(hole.left()) * 4;
    const std::size_t rightStart = std::size_t(hole.right() + 1) * 4;
    const std::size_t right = std::size_t(row) - rightStart;
    for (int y = hole.top(); y <= hole.bottom(); ++y) {
        uchar* target = to.scanLine(y);
        const uchar* source = from.constScanLine(y);
        std::memcpy(target, source, left);
        std::memcpy(target + rightStart, source + rightStart, right);
    }
    copyRows(hole.bottom() + 1, from.height());
}

void copyFramePixelsWithin(
    const QImage& from, const std::vector<std::pair<int, int>>& rows, QImage& to, const QRect& kept)
{
    const QRect hole = kept & from.rect();
    const int height = std::min(from.height(), int(rows.size()));
    for (int y = 0; y < height; ++y) {
        const int begin = std::max(rows[std::size_t(y)].first, 0);
        const int end = std::min(rows[std::size_t(y)].second, from.width());
        if (begin >= end)
            continue;
        uchar* target = to.scanLine(y);
        const uchar* source = from.constScanLine(y);
        const auto part = [&](int first, int last) {
            if (first < last)
                std::memcpy(
                    target + std::size_t(first) * 4, source + std::size_t(first) * 4, std::size_t(last - first) * 4);
        };
        if (hole.isEmpty() || y < hole.top() || y > hole.bottom()) {
            part(begin, end);
            continue;
        }
        part(begin, std::min(end, hole.left()));
        part(std::max(begin, hole.right() + 1), end);
    }
}

RowSpans nonZeroRowSpans(const QImage& frame)
{
    RowSpans spans;
    if (frame.depth() != 32)
        return spans;
    spans.reserve(std::size_t(frame.height()));
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        int first = 0;
        while (first < frame.width() && line[first] == 0)
            ++first;
        int end = frame.width();
        while (end > first && line[end - 1] == 0)
            --end;
        spans.emplace_back(first < end ? first : 0, first < end ? end : 0);
    }
    return spans;
}

void copyFramePixelsAround(
    const QImage& from, const RowSpans& spans, QImage& to, const QRect& kept, const std::optional<QRect>& held)
{
    if (from.depth() != 32 || spans.size() != std::size_t(from.height())) {
        copyFramePixelsAround(from, to, kept);
        return;
    }
    copyFramePixelRowsAround(from, spans, to, kept, held, 0, from.height());
}

namespace {

// Copies `bytes` from `source` over `target`, writing only the blocks that differ.
void copyChangedBytes(uchar* target, const uchar* source, std::size_t bytes)
{
    // A block that is there already is only read: writing it would read its lines in and write
    // them back.
    constexpr std::size_t kBlock = 1024;
    for (std::size_t at = 0; at < bytes; at += kBlock) {
        const std::size_t size = std::min(kBlock, bytes - at);
        if (std::memcmp(target + at, source + at, size) != 0)
            std::memcpy(target + at, source + at, size);
    }
}

} // namespace

void copyFramePixelRowsAround(const QImage& from, const RowSpans& spans, QImage& to, const QRect& kept,
    const std::optional<QRect>& held, int firstRow, int endRow, const RowSpans* redrawn)
{
    const QRect hole = kept & from.rect();
    const QRect dirty = held ? *held & from.rect() : from.rect();
    const int rows = std::min({ endRow, from.height(), int(spans.size()) });
    for (int y = std::max(firstRow, 0); y < rows; ++y) {
        uchar* target = to.scanLine(y);
        const uchar* source = from.constScanLine(y);
        const bool holed = !hole.isEmpty() && y >= hole.top() && y <= hole.bottom();
        const bool rowDirty = !dirty.isEmpty() && y >= dirty.top() && y <= dirty.bottom();
        const bool compares = redrawn && std::size_t(y) < redrawn->size() && isEmptySpan((*redrawn)[std::size_t(y)]);
        const auto put = [&](int begin, int end, bool copies) {
            if (!copies) {
                // Only the pixels `to` may hold other than 0 are cleared.
                if (!rowDirty)
                    return;
                begin = std::max(begin, dirty.left());
                end = std::min(end, dirty.right() + 1);
            }
            const auto part = [&](int first, int last) {
                if (first >= last)
                    return;
                const std::size_t offset = std::size_t(first) * 4;
                const std::size_t bytes = std::size_t(last - first) * 4;
                if (copies && compares)
                    copyChangedBytes(target + offset, source + offset, bytes);
                else if (copies)
                    std::memcpy(target + offset, source + offset, bytes);
                else
                    std::memset(target + offset, 0, bytes);
            };
            if (!holed) {
                part(begin, end);
                return;
            }
            part(begin, std::min(end, hole.left()));
            part(std::max(begin, hole.right() + 1), end);
        };
        const auto [first, end] = spans[std::size_t(y)];
        put(0, first, false);
        put(first, end, true);
        put(end, from.width(), false);
    }
}

namespace {

// The first and one past the last pixel of [begin, end) of a row that are not 0; (end, end)
// for none.
std::pair<int, int> nonZeroSpan(const std::uint32_t* line, int begin, int end)
{
    // A clear run is compared in blocks against clear memory, long ones and then short ones:
    // the stage's band is mostly clear, and its rows end in parts shorter than a long block.
    static const std::uint32_t clear[256] = {};
    constexpr int kShort = 16;
    int first = begin;
    while (first + 256 <= end && std::memcmp(line + first, clear, sizeof(clear)) == 0)
        first += 256;
    while (first + kShort <= end && std::memcmp(line + first, clear, kShort * 4) == 0)
        first += kShort;
    while (first < end && line[first] == 0)
        ++first;
    if (first == end)
        return { end, end };
    int last = end;
    while (last - kShort > first && std::memcmp(line + last - kShort, clear, kShort * 4) == 0)
        last -= kShort;
    while (line[last - 1] == 0)
        --last;
    return { first, last };
}

} // namespace

QRect nonZeroBounds(const QImage& frame, const QRect& counted)
{
    if (frame.depth() != 32)
        return frame.rect();
    const QRect inside = counted & frame.rect();
    int left = inside.isEmpty() ? frame.width() : inside.left();
    int right = inside.isEmpty() ? -1 : inside.right();
    int top = inside.isEmpty() ? frame.height() : inside.top();
    int bottom = inside.isEmpty() ? -1 : inside.bottom();
    const auto note = [&](int y, std::pair<int, int> span) {
        if (span.first >= span.second)
            return;
        left = std::min(left, span.first);
        right = std::max(right, span.second - 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (int y = 0; y < frame.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
        if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
            note(y, nonZeroSpan(line, 0, frame.width()));
            continue;
        }
        note(y, nonZeroSpan(line, 0, inside.left()));
        note(y, nonZeroSpan(line, inside.right() + 1, frame.width()));
    }
    if (right < left || bottom < top)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace velotrine::ExportFrameRenderer
