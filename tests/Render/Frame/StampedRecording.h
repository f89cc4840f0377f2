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
#include <vector>

namespace velotrine::test {

// A recording's pictures as the decoder hands them over: in pooled buffers, stamped with their
// place in a run that knows which pairs of rows differ from one picture to the next.
class StampedRecording {
public:
    QImage picture(const QImage& screen)
    {
        std::vector<std::uint8_t> differing(std::size_t(screen.height() / 2), 1);
        if (m_previous.size() == screen.size()) {
            const std::size_t rowBytes = std::size_t(screen.width()) * 4;
            for (int pair = 0; pair < screen.height() / 2; ++pair)
                differing[std::size_t(pair)]
                    = std::memcmp(m_previous.constScanLine(2 * pair), screen.constScanLine(2 * pair), rowBytes) != 0
                    || std::memcmp(m_previous.constScanLine(2 * pair + 1), screen.constScanLine(2 * pair + 1), rowBytes)
                        != 0;
        }
        m_previous = screen;
        const std::int64_t ordinal = m_changes.note(std::move(differing));
        QImage image = m_pixels->image(screen.size(), screen.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < screen.height(); ++y)
            std::memcpy(image.scanLine(y), screen.constScanLine(y), std::size_t(screen.bytesPerLine()));
        m_pixels->setStamp(image, PictureStamp { m_changes.id(), ordinal });
        OpaquePictures::mark(image);
        return image;
    }

private:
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
