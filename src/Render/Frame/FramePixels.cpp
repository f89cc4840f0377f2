#include "Render/Frame/FramePixels.h"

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

} // namespace velotrine::ExportFrameRenderer
