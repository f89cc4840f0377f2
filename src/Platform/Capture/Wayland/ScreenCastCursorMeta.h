#pragma once

#include <QImage>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velotrine {

// What one buffer's cursor metadata (SPA_META_Cursor) tells of the pointer.
struct ScreenCastCursor {
    QPoint position; // the hot spot, in the stream's pixels
    // A new pointer image (straight alpha) and its hot spot in its pixels; null when the
    // buffer brings none, or brings one in a format other than BGRA or RGBA.
    QImage image;
    QPoint hotSpot;
};

// Reads the `size` bytes of one spa_meta_cursor block, the image it may carry included.
// Nothing when the block holds no cursor (id 0) or is shorter than it says; an image that
// would lie outside the block is left out, and so is the empty image of a hidden pointer. Pure.
std::optional<ScreenCastCursor> readScreenCastCursor(const void* meta, std::size_t size);

// The bytes of a cursor block that can hold an image of `width` x `height` 4-byte pixels.
std::size_t screenCastCursorMetaSize(int width, int height);

// The largest pointer image asked for: cursors are at most 256 pixels wide even at 4x scale.
constexpr int kLargestScreenCastCursor = 256;

} // namespace velotrine
