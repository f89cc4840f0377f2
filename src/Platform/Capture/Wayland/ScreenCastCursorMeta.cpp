#include "Platform/Capture/Wayland/ScreenCastCursorMeta.h"

#include <spa/buffer/meta.h>
#include <spa/param/video/raw.h>

#include <cstring>

namespace velotrine {

std::size_t screenCastCursorMetaSize(int width, int height)
{
    return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + std::size_t(width) * std::size_t(height) * 4;
}

std::optional<ScreenCastCursor> readScreenCastCursor(const void* meta, std::size_t size)
{
    if (!meta || size < sizeof(spa_meta_cursor))
        return std::nullopt;
    spa_meta_cursor cursor;
    std::memcpy(&cursor, meta, sizeof cursor);
    if (!spa_meta_cursor_is_valid(&cursor))
        return std::nullopt;
    ScreenCastCursor result;
    result.position = QPoint(cursor.position.x, cursor.position.y);
    // Every offset and size comes from another process: each is checked against the block.
    const std::size_t bitmapOffset = cursor.bitmap_offset;
    if (bitmapOffset < sizeof(spa_meta_cursor) || bitmapOffset > size || size - bitmapOffset < sizeof(spa_meta_bitmap))
        return result;
    const auto* block = static_cast<const std::uint8_t*>(meta);
    spa_meta_bitmap bitmap;
    std::memcpy(&bitmap, block + bitmapOffset, sizeof bitmap);
    if (bitmap.format == SPA_VIDEO_FORMAT_UNKNOWN || bitmap.offset == 0 || bitmap.size.width == 0
        || bitmap.size.height == 0)
        return result;
    QImage::Format format = QImage::Format_Invalid;
    if (bitmap.format == SPA_VIDEO_FORMAT_BGRA)
        format = QImage::Format_ARGB32;
    else if (bitmap.format == SPA_VIDEO_FORMAT_RGBA)
        format = QImage::Format_RGBA8888;
    const std::size_t width = bitmap.size.width, height = bitmap.size.height;
    if (format == QImage::Format_Invalid || width > std::size_t(kLargestScreenCastCursor)
        || height > std::size_t(kLargestScreenCastCursor) || bitmap.stride < 0
        || std::size_t(bitmap.stride) < width * 4)
        return result;
    const std::size_t pixels = bitmapOffset + bitmap.offset;
    const std::size_t extent = std::size_t(bitmap.stride) * (height - 1) + width * 4;
    if (bitmap.offset < sizeof(spa_meta_bitmap) || pixels > size || size - pixels < extent)
        return result;
    // The block is the sender's buffer, reused for later frames: the image is a copy.
    const QImage wrapped(block + pixels, int(width), int(height), bitmap.stride, format);
    result.image = format == QImage::Format_ARGB32 ? wrapped.copy() : wrapped.convertToFormat(QImage::Format_ARGB32);
    result.hotSpot = QPoint(cursor.hotspot.x, cursor.hotspot.y);
    return result;
}

} // namespace velotrine
