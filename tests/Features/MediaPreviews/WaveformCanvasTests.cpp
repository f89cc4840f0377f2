#include "Features/MediaPreviews/WaveformCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace velotrine;

namespace {

QImage paintedWaveform(const WaveformCanvas& canvas, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    canvas.paint(painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

// Painted coverage along a row, in pixels.
double coverage(const QImage& image, int y)
{
    double sum = 0;
    for (int x = 0; x < image.width(); ++x)
        sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

WaveformCanvas loud(std::vector<float> samples = std::vector<float>(1536, 1.0f))
{
    return WaveformCanvas { std::move(samples), Qt::white, 1.0, QStringLiteral("r"), 0 };
}

} // namespace

TEST(WaveformCanvas, LaysOutOneBarPerColumn)
{
    struct Row {
        double width;
        int maxColumns;
        int bars;
        double pitch;
        double barWidth;
    };
    const Row rows[] = {
        { 100, 0, 32, 100.0 / 32, 1.25 },
        { 300, 120, 120, 2.5, 1.25 },
        { 40, 120, 20, 2.0, 1.1 },
        { 3, 0, 1, 3.0, 1.25 },
    };
    for (const Row& row : rows) {
        WaveformCanvas canvas = loud();
        canvas.maxColumns = row.maxColumns;
        const auto bars = canvas.bars(row.width, 40);
        ASSERT_EQ(int(bars.size()), row.bars) << row.width;
        EXPECT_DOUBLE_EQ(bars.back().x(), (row.bars - 1) * row.pitch) << row.width;
        EXPECT_DOUBLE_EQ(bars[0].width(), row.barWidth) << row.width;
    }
    // The painted bars neither overlap nor leave any out.
    WaveformCanvas canvas = loud();
    EXPECT_NEAR(coverage(paintedWaveform(canvas, 100, 40), 20), 32 * 1.25, 0.5);
    canvas.maxColumns = 120;
    EXPECT_NEAR(coverage(paintedWaveform(canvas, 300, 40), 20), 120 * 1.25, 0.5);
}

TEST(WaveformCanvas, ScalesBarsByLevelAndAmplitude)
{
    const double h = 100;
    struct Row {
        float level;
        double amplitude;
        double half;
    };
    const Row rows[] = {
        { 1.0f, 1.0, 38 }, { 1.0f, 5.0, 1.35 * 38 }, { 0.5f, 1.0, std::pow(0.5, 1.15) * 38 },
        { 0.06f, 1.0, 0.35 }, // quiet tick
    };
    for (const Row& row : rows) {
        WaveformCanvas canvas = loud({ row.level, row.level });
        canvas.amplitude = row.amplitude;
        const auto bars = canvas.bars(200, h);
        ASSERT_FALSE(bars.empty());
        EXPECT_NEAR(bars[0].top(), 50 - row.half, 1e-9) << row.level << " " << row.amplitude;
        EXPECT_NEAR(bars[0].height(), 2 * row.half, 1e-9) << row.level << " " << row.amplitude;
    }
    // Levels in between are interpolated: the middle bar of [0, 1] shows about one half.
    WaveformCanvas rampCanvas = loud({ 0.0f, 1.0f });
    rampCanvas.maxColumns = 33;
    const auto ramp = rampCanvas.bars(66, h);
    ASSERT_EQ(ramp.size(), 33u);
    EXPECT_NEAR(ramp[16].height() / 2, std::pow(0.5, 1.15) * 38, 1e-9);
    EXPECT_NEAR(ramp.back().height() / 2, 38, 1e-9);

    // Amplitude 5 paints exactly as 1.35.
    WaveformCanvas capped = loud({ 0.2f, 0.9f, 0.4f });
    capped.amplitude = 5;
    WaveformCanvas limit = capped;
    limit.amplitude = 1.35;
    EXPECT_EQ(paintedWaveform(capped, 120, 40), paintedWaveform(limit, 120, 40));
    // A full bar of H 100 reaches from 12 to 88.
    const QImage full = paintedWaveform(loud(), 100, 100);
    EXPECT_EQ(qAlpha(full.pixel(0, 13)), 255);
    EXPECT_EQ(qAlpha(full.pixel(0, 86)), 255);
    EXPECT_EQ(qAlpha(full.pixel(0, 11)), 0);
    EXPECT_EQ(qAlpha(full.pixel(0, 88)), 0);
}

TEST(WaveformCanvas, DrawsAFlatLineWithoutAmplitude)
{
    WaveformCanvas canvas = loud();
    canvas.amplitude = 0;
    bool flat = false;
    const auto bars = canvas.bars(80, 40, &flat);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_TRUE(flat);
    EXPECT_EQ(bars[0], QRectF(0, 19.65, 80, 0.7));
    // 35 % of the fill over 0.7 of a pixel's height, whichever rows it straddles.
    const QImage image = paintedWaveform(canvas, 80, 40);
    int alpha = 0;
    for (int y = 0; y < 40; ++y)
        alpha += qAlpha(image.pixel(40, y));
    EXPECT_NEAR(alpha, 0.35 * 0.7 * 255, 4);
    canvas.amplitude = std::nan("");
    EXPECT_EQ(canvas.bars(80, 40).size(), 1u);
}

TEST(WaveformCanvas, DrawsNothingWithoutRoomOrLevels)
{
    const QImage blank = paintedWaveform(WaveformCanvas {}, 10, 10);
    struct Row {
        WaveformCanvas canvas;
        double width, height;
    };
    const Row rows[] = { { loud(), 1, 40 }, { loud(), 80, 1 }, { loud(), 0.5, 0.5 }, { loud({}), 80, 40 } };
    for (const Row& row : rows) {
        EXPECT_TRUE(row.canvas.bars(row.width, row.height).empty()) << row.width << "x" << row.height;
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        row.canvas.paint(painter, QRectF(0, 0, row.width, row.height));
        painter.end();
        EXPECT_EQ(image, blank);
    }
}

TEST(WaveformCanvas, IdentityNamesWhatChangesTheDrawing)
{
    WaveformCanvas canvas = loud({ 0.1f, 0.2f, 0.3f });
    canvas.amplitude = 0.75;
    canvas.maxColumns = 120;
    EXPECT_EQ(canvas.identity(), QStringLiteral("r|0.75|3|120"));
}

TEST(WaveformCanvas, RepaintsWhenLevelsChangeUnderTheSameIdentity)
{
    const WaveformCanvas loudRow = loud({ 1.0f, 1.0f });
    const WaveformCanvas quietRow = loud({ 0.1f, 0.1f });
    ASSERT_EQ(loudRow.identity(), quietRow.identity());
    const QImage first = paintedWaveform(loudRow, 100, 100);
    const QImage second = paintedWaveform(quietRow, 100, 100);
    EXPECT_EQ(qAlpha(first.pixel(0, 20)), 255);
    EXPECT_EQ(qAlpha(second.pixel(0, 20)), 0);
    EXPECT_EQ(qAlpha(second.pixel(0, 50)), 255);
    // Painted again from memory, and the same at half-pixel offsets, which bypass it.
    EXPECT_EQ(paintedWaveform(loudRow, 100, 100), first);
    QImage shifted(100, 100, QImage::Format_ARGB32_Premultiplied);
    shifted.fill(Qt::transparent);
    QPainter painter(&shifted);
    loudRow.paint(painter, QRectF(0.5, 0, 100, 100));
    painter.end();
    // The first bar spans x 0.5 to 1.75: three quarters of pixel 1, not snapped to the grid.
    EXPECT_NEAR(qAlpha(shifted.pixel(1, 20)), 191, 2);
    EXPECT_EQ(qAlpha(shifted.pixel(1, 11)), 0);
}
