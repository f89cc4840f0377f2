#include "Render/Frame/FramePixels.h"

#include "Core/Utilities/LruCache.h"

#include <emmintrin.h>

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

namespace {

bool scanOpaque(const QImage& picture)
{
    const QImage argb
        = picture.format() == QImage::Format_ARGB32_Premultiplied || picture.format() == QImage::Format_ARGB32
        ? picture
        : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        __m128i all = _mm_set1_epi32(-1);
        int x = 0;
        for (; x + 4 <= argb.width(); x += 4)
            all = _mm_and_si128(all, _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alpha), alpha)) != 0xffff)
            return false;
        for (; x < argb.width(); ++x)
            if ((line[x] >> 24) != 0xff)
                return false;
    }
    return true;
}

} // namespace

bool isOpaquePicture(const QImage& picture)
{
    if (picture.isNull())
        return false;
    if (!picture.hasAlphaChannel())
        return true;
    // A picture shown once (every frame of an export) is not worth its scan: only one asked
    // about again is scanned.
    enum class Known { seen, opaque, translucent };
    static LruCache<qint64, Known> pictures(8, 8);
    const std::optional<Known> known = pictures.get(picture.cacheKey());
    if (!known) {
        pictures.insert(picture.cacheKey(), Known::seen, 1);
        return false;
    }
    if (*known != Known::seen)
        return *known == Known::opaque;
    const bool opaque = scanOpaque(picture);
    pictures.insert(picture.cacheKey(), opaque ? Known::opaque : Known::translucent, 1);
    return opaque;
}

} // namespace velotrine::ExportFrameRenderer
