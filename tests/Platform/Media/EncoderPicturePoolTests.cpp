#include "Platform/Media/EncoderPicturePool.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace velotrine {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 40;

ffmpeg::Frame encoderTags()
{
    ffmpeg::Frame tags = ffmpeg::makeFrame();
    tags->format = AV_PIX_FMT_YUV420P;
    tags->width = kWidth;
    tags->height = kHeight;
    return tags;
}

QImage noise(std::mt19937& random)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<QRgb*>(image.scanLine(y))[x]
                = qRgb(int(random() % 256), int(random() % 256), int(random() % 256));
    return image;
}

int differingPlaneBytes(const AVFrame& a, const AVFrame& b)
{
    int differing = 0;
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? a.height : a.height / 2;
        const int columns = plane == 0 ? a.width : a.width / 2;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                differing += a.data[plane][y * a.linesize[plane] + x] != b.data[plane][y * b.linesize[plane] + x];
    }
    return differing;
}

// Frames that equal an underlay except within the spans of their notes, converted one after
// another into the pool's reused encoder frames, give the bytes of the whole conversion: with
// the spans moving (odd columns, rows alone, empty rows), with the underlay changing (its key:
// the frame it last held is converted whole), and with a note that knows nothing.
TEST(EncoderPicturePool, framesNotedWithTheirUnderlayConvertToTheWholeConversionsBytes)
{
    std::mt19937 random(8);
    const ffmpeg::Frame tags = encoderTags();
    EncoderPicturePool pool(*tags, VelotrineError::Kind::exportFailed);
    const QImage underlays[] = { noise(random), noise(random) };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        const int which = step < 25 ? 0 : 1;
        const QImage& underlay = underlays[which];
        QImage frame = underlay.copy();
        UnderlayNote note;
        note.underlayKey = 1000 + which;
        note.rows = RowSpans(kHeight, { 0, 0 });
        for (int y = 0; y < kHeight; ++y) {
            if (random() % 4 == 0)
                continue; // a row alike
            const int first = int(random() % kWidth);
            const int end = first + 1 + int(random() % (kWidth - first));
            note.rows[std::size_t(y)] = { first, end };
            for (int x = first; x < end; ++x)
                reinterpret_cast<QRgb*>(frame.scanLine(y))[x] = qRgb(int(random() % 256), 0, int(random() % 256));
        }
        if (step == 30)
            note.forget();
        ffmpeg::Frame converted = pool.convert(frame, &note);
        EncoderPicturePool fresh(*tags, VelotrineError::Kind::exportFailed);
        const ffmpeg::Frame whole = fresh.convert(frame);
        EXPECT_EQ(differingPlaneBytes(*converted, *whole), 0);
        pool.recycle(std::move(converted));
    }
}

// A buffer drawn again and again, each drawing changing a pixel on a few rows that its note names (or
// not saying which: unknown), converted into the pool's frames with some of them kept a while
// (so a frame holds a drawing several back, or another buffer's): each conversion gives the
// bytes of the whole conversion, whichever earlier drawing its frame held.
TEST(EncoderPicturePool, framesOfABufferWithKnownChangedRowsConvertToTheWholeConversionsBytes)
{
    std::mt19937 random(11);
    const ffmpeg::Frame tags = encoderTags();
    EncoderPicturePool pool(*tags, VelotrineError::Kind::exportFailed);
    QImage buffers[] = { noise(random), noise(random) };
    UnderlayNote notes[2];
    std::deque<ffmpeg::Frame> kept;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        const int which = step % 5 == 4 ? 1 : 0;
        QImage& frame = buffers[which];
        UnderlayNote& note = notes[which];
        note.beginDrawing();
        RowSpans changed(kHeight, { 0, 0 });
        for (int y = 0; y < kHeight; ++y) {
            if (random() % 5 != 0)
                continue;
            const int x = int(random() % kWidth);
            changed[std::size_t(y)] = { x, x + 1 };
            reinterpret_cast<QRgb*>(frame.scanLine(y))[x] = qRgb(int(random() % 256), 7, int(random() % 256));
        }
        if (step % 11 != 6)
            note.drawings.back().changedRows = std::move(changed);
        ffmpeg::Frame converted = pool.convert(frame, &note);
        EncoderPicturePool fresh(*tags, VelotrineError::Kind::exportFailed);
        const ffmpeg::Frame whole = fresh.convert(frame);
        EXPECT_EQ(differingPlaneBytes(*converted, *whole), 0);
        kept.push_back(std::move(converted));
        while (kept.size() > std::size_t(1 + step % 3)) {
            pool.recycle(std::move(kept.front()));
            kept.pop_front();
        }
    }
}

} // namespace
} // namespace velotrine
