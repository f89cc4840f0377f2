#include "Platform/Media/Bgra420Conversion.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace velotrine {
namespace {

ffmpeg::Frame yuvFrame(int width, int height)
{
    ffmpeg::Frame frame = ffmpeg::makeFrame();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame.get(), 0);
    return frame;
}

VideoFrameView view(const QImage& image)
{
    return VideoFrameView { image.constBits(), image.width(), image.height(), image.bytesPerLine(), true };
}

TEST(Bgra420Conversion, primariesGetTheirLimitedRangeBt709Values)
{
    struct Case {
        QRgb colour;
        int y, u, v;
    };
    const Case cases[] = {
        { qRgb(255, 255, 255), 235, 128, 128 },
        { qRgb(0, 0, 0), 16, 128, 128 },
        { qRgb(255, 0, 0), 63, 102, 240 },
        { qRgb(0, 255, 0), 173, 42, 26 },
        { qRgb(0, 0, 255), 32, 240, 118 },
        { qRgb(128, 128, 128), 126, 128, 128 },
    };
    for (const Case& entry : cases) {
        QImage image(8, 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(entry.colour);
        ffmpeg::Frame frame = yuvFrame(8, 4);
        convertBgraToYuv420Bt709(view(image), frame.get(), 2);
        EXPECT_EQ(frame->data[0][5 + frame->linesize[0]], entry.y) << std::hex << entry.colour;
        EXPECT_EQ(frame->data[1][1], entry.u) << std::hex << entry.colour;
        EXPECT_EQ(frame->data[2][1], entry.v) << std::hex << entry.colour;
    }
}

TEST(Bgra420Conversion, agreesWithLibswscaleOnSmoothPictures)
{
    const int width = 320, height = 180;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(11);
    // Smooth gradients with a little noise: at sharp edges the two sample chroma at slightly
    // different places, which is no fault of either.
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 250 / width + int(random() % 4), y * 250 / height + int(random() % 4),
                (x + y) * 250 / (width + height) + int(random() % 4));
    }
    ffmpeg::Frame fast = yuvFrame(width, height);
    convertBgraToYuv420Bt709(view(image), fast.get(), 4);

    ffmpeg::Frame reference = yuvFrame(width, height);
    ffmpeg::Sws scaler(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    const uint8_t* planes[1] = { image.constBits() };
    const int strides[1] = { int(image.bytesPerLine()) };
    sws_scale(scaler.get(), planes, strides, 0, height, reference->data, reference->linesize);

    int worstLuma = 0, worstChroma = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            worstLuma = std::max(worstLuma,
                std::abs(
                    fast->data[0][y * fast->linesize[0] + x] - reference->data[0][y * reference->linesize[0] + x]));
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x)
                worstChroma = std::max(worstChroma,
                    std::abs(fast->data[plane][y * fast->linesize[plane] + x]
                        - reference->data[plane][y * reference->linesize[plane] + x]));
    EXPECT_LE(worstLuma, 1);
    EXPECT_LE(worstChroma, 3);
}

TEST(Bgra420Conversion, noisePicturesGiveTheFormulaExactlyAtEveryPixelAndWidth)
{
    // Noise reaches every lane of the vector loops with unrelated values, so a channel or a
    // pixel taken from the wrong place shows; the widths leave tails of every length after
    // the sixteen pixels the processor's own instructions take at a time. Extremes of each
    // channel (saturated colours, white, black) are mixed in, where a lane that overflows or
    // saturates would show. Both instruction sets give the formula.
    for (const Bgra420Instructions instructions : { Bgra420Instructions::best, Bgra420Instructions::portable })
        for (const int width : { 2, 14, 16, 22, 34, 46, 1920 }) {
            std::mt19937 random(5 + width);
            const int height = 6;
            QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width * 4; ++x) {
                    const unsigned pick = random();
                    image.scanLine(y)[x] = pick % 5 == 0 ? 255 : pick % 5 == 1 ? 0 : uchar(pick >> 8);
                }
            ffmpeg::Frame frame = yuvFrame(width, height);
            convertBgraToYuv420Bt709(view(image), frame.get(), 1, instructions);
            const auto channel = [&](int x, int y, int c) { return int(image.constScanLine(y)[x * 4 + c]); };
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int expected = 16
                        + ((11966 * channel(x, y, 2) + 40254 * channel(x, y, 1) + 4064 * channel(x, y, 0) + 32768)
                            >> 16);
                    wrong += frame->data[0][y * frame->linesize[0] + x] != expected;
                }
            for (int y = 0; y < height / 2; ++y)
                for (int x = 0; x < width / 2; ++x) {
                    const auto sum = [&](int c) {
                        return channel(2 * x, 2 * y, c) + channel(2 * x + 1, 2 * y, c) + channel(2 * x, 2 * y + 1, c)
                            + channel(2 * x + 1, 2 * y + 1, c);
                    };
                    const int u = 128 + ((-6596 * sum(2) - 22189 * sum(1) + 28784 * sum(0) + (1 << 17)) >> 18);
                    const int v = 128 + ((28784 * sum(2) - 26145 * sum(1) - 2639 * sum(0) + (1 << 17)) >> 18);
                    wrong += frame->data[1][y * frame->linesize[1] + x] != u;
                    wrong += frame->data[2][y * frame->linesize[2] + x] != v;
                }
            EXPECT_EQ(wrong, 0) << width << (instructions == Bgra420Instructions::best ? " best" : " portable");
        }
}

// Converting part of a picture writes exactly the bytes the whole conversion writes there, and
// nothing elsewhere: spans at odd and even columns (widened to whole blocks), empty spans, a
// span over the whole row, and spans past either edge, with both instruction sets.
TEST(Bgra420Conversion, convertingWithinSpansWritesTheWholeConversionsBytesThereAndNothingElse)
{
    const int width = 70, height = 8;
    std::mt19937 random(3);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x)
            image.scanLine(y)[x] = uchar(random());
    ffmpeg::Frame whole = yuvFrame(width, height);
    convertBgraToYuv420Bt709(view(image), whole.get(), 1);
    const RowSpans pairs { { 3, 40 }, { 0, 0 }, { -5, 90 }, { 17, 18 } };
    for (const Bgra420Instructions instructions : { Bgra420Instructions::best, Bgra420Instructions::portable }) {
        ffmpeg::Frame part = yuvFrame(width, height);
        for (int plane = 0; plane < 3; ++plane)
            std::fill_n(part->data[plane], part->linesize[plane] * (plane == 0 ? height : height / 2), uint8_t(7));
        convertBgraToYuv420Bt709Within(view(image), part.get(), pairs, instructions);
        int wrong = 0;
        for (int pair = 0; pair < height / 2; ++pair) {
            const int first = std::max(pairs[std::size_t(pair)].first & ~1, 0);
            const int end = std::min((pairs[std::size_t(pair)].second + 1) & ~1, width);
            const auto expect = [&](int plane, int row, int x, bool inside) {
                const uint8_t got = part->data[plane][row * part->linesize[plane] + x];
                wrong += got != (inside ? whole->data[plane][row * whole->linesize[plane] + x] : 7);
            };
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= first && x < end;
                expect(0, 2 * pair, x, inside);
                expect(0, 2 * pair + 1, x, inside);
                if (x % 2 == 0) {
                    expect(1, pair, x / 2, inside);
                    expect(2, pair, x / 2, inside);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << (instructions == Bgra420Instructions::best ? "best" : "portable");
    }
}

} // namespace
} // namespace velotrine
