#pragma once

#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Media/DecodedRowChanges.h"
#include "Platform/Media/PixelBufferPool.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace velotrine::test {

// A recording's pictures as the decoder hands them over: in pooled buffers, stamped with their
// place in a run that knows which pixels of each pair of rows differ from one picture to the
// next (exactly those).
class StampedRecording {
public:
    QImage picture(const QImage& screen)
    {
        RowSpans differing(std::size_t(screen.height() / 2), { 0, screen.width() });
        if (m_previous.size() == screen.size()) {
            for (int pair = 0; pair < screen.height() / 2; ++pair)
                differing[std::size_t(pair)] = spanUnion(
                    differingPixels(m_previous, screen, 2 * pair), differingPixels(m_previous, screen, 2 * pair + 1));
        }
        m_previous = screen;
        const std::int64_t ordinal = m_changes.noteColumns(std::move(differing));
        QImage image = m_pixels->image(screen.size(), screen.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < screen.height(); ++y)
            std::memcpy(image.scanLine(y), screen.constScanLine(y), std::size_t(screen.bytesPerLine()));
        m_pixels->setStamp(image, PictureStamp { m_changes.id(), ordinal });
        OpaquePictures::mark(image);
        return image;
    }

private:
    static std::pair<int, int> differingPixels(const QImage& a, const QImage& b, int y)
    {
        const auto* x = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* z = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        int first = 0;
        while (first < a.width() && x[first] == z[first])
            ++first;
        int end = a.width();
        while (end > first && x[end - 1] == z[end - 1])
            --end;
        return first < end ? std::pair { first, end } : std::pair { 0, 0 };
    }

    DecodedRowChanges m_changes;
    QImage m_previous;
    std::shared_ptr<PixelBufferPool> m_pixels = PixelBufferPool::make(4);
};

// Picture n of a recording over `still`: the same but for a block that moves every other
// picture within a band of rows, and a strip at the top every seventh. Marked opaque.
inline QImage bandedScreen(const QImage& still, int n)
{
    QImage image = still.copy();
    QPainter painter(&image);
    painter.fillRect(QRect(40 + (n / 2) * 13 % 500, 150, 70, 40), QColor::fromHsv((n / 2) * 29 % 360, 200, 220));
    if (n % 7 == 3)
        painter.fillRect(QRect(0, 0, image.width(), 6), Qt::yellow);
    painter.end();
    OpaquePictures::mark(image);
    return image;
}

} // namespace velotrine::test
