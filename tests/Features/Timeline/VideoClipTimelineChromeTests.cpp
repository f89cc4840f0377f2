#include "Features/Timeline/VideoClipTimelineChrome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <cmath>

using namespace velotrine;

namespace {

// A frame split in two: red on the left half, blue on the right.
QImage halves(int width = 160, int height = 90)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QImage paintedChrome(const VideoClipTimelineChrome& chrome, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chrome.paint(painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

bool reddish(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool bluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

TEST(FilmstripEnds, TilesFollowTheAspectWithinTheirBounds)
{
    struct Case {
        QSizeF size;
        std::optional<double> cropAspect;
        double tileWidth;
        bool showsLast;
    };
    const Case cases[] = {
        { { 150, 41 }, std::nullopt, 72, false }, // 48 % of the block
        { { 200, 41 }, std::nullopt, 41 * 16.0 / 9, true }, { { 300, 41 }, 1.0, 41, true },
        { { 300, 10 }, 0.5, 28, true }, // never narrower than 28
        { { 40, 10 }, 0.5, 19.2, false }, // unless 48 % is less
        { { 300, 0 }, std::nullopt, 28, true }, // at least 1 high
    };
    for (const Case& c : cases) {
        FilmstripEnds ends;
        if (c.cropAspect)
            ends.cropOverlay = TimelineFilmstripCropOverlay { *c.cropAspect, QRectF(0, 0, 1, 1) };
        const FilmstripEnds::Layout layout = ends.layout(c.size);
        EXPECT_NEAR(layout.first.width(), c.tileWidth, 1e-9) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(layout.first.left(), 0);
        EXPECT_EQ(layout.last.has_value(), c.showsLast) << c.size.width();
        if (layout.last) {
            EXPECT_NEAR(layout.last->right(), c.size.width(), 1e-9);
        }
        EXPECT_GE(layout.first.height(), 1);
    }
}

TEST(VideoClipTimelineChrome, StripEndsAndWaveformLieWhereTheyShould)
{
    VideoClipTimelineChrome chrome;
    chrome.first = halves();
    chrome.last = halves();
    chrome.accent = QColor(0, 200, 0);
    const QImage image = paintedChrome(chrome, 200, 44);
    // The strip: 3 high, at 0.95.
    EXPECT_NEAR(qAlpha(image.pixel(100, 1)), 0.95 * 255, 1.5);
    EXPECT_EQ(qAlpha(image.pixel(100, 3)), 0) << "nothing between the tiles";
    // Each end filled at 16/9: the first tile's middle column is the frame's middle.
    EXPECT_TRUE(reddish(image.pixel(10, 20)));
    EXPECT_TRUE(bluish(image.pixel(62, 20)));
    EXPECT_TRUE(reddish(image.pixel(200 - 62, 20)));
    EXPECT_TRUE(bluish(image.pixel(198, 20)));

    EXPECT_EQ(VideoClipTimelineChrome::endsRect(QRectF(0, 0, 100, 3)).height(), 1) << "a block 3 high";
    EXPECT_EQ(VideoClipTimelineChrome::waveformRect(QRectF(0, 0, 300, 44)), QRectF(2, 5, 296, 37));
}

TEST(VideoClipTimelineChrome, WaveformColoursAndDimming)
{
    struct Case {
        bool muted;
        bool dimmed;
        QRgb colour; // unpremultiplied, on transparency
        double alpha;
    };
    const Case cases[] = {
        { false, false, qRgb(255, 255, 255), 0.45 },
        { true, false, qRgb(142, 142, 147), 0.28 },
        { false, true, qRgb(255, 255, 255), 0.45 * 0.72 },
    };
    for (const Case& c : cases) {
        VideoClipTimelineChrome chrome;
        chrome.accent = Qt::green;
        chrome.waveformSamples = std::vector<float>(200, 1.0f);
        chrome.waveformMuted = c.muted;
        chrome.dimmed = c.dimmed;
        const QImage image = paintedChrome(chrome, 300, 44).convertToFormat(QImage::Format_ARGB32);
        // Level 1 at amplitude 1 reaches 0.38 of the waveform's height from its middle line.
        const int middle = int(5 + 37 / 2.0);
        double strongest = 0;
        QRgb at = 0;
        for (int x = 0; x < 300; ++x) {
            if (qAlpha(image.pixel(x, middle)) > strongest) {
                strongest = qAlpha(image.pixel(x, middle));
                at = image.pixel(x, middle);
            }
        }
        EXPECT_NEAR(strongest / 255, c.alpha, 0.02) << c.muted << c.dimmed;
        EXPECT_NEAR(qRed(at), qRed(c.colour), 3);
        EXPECT_NEAR(qBlue(at), qBlue(c.colour), 3);
        EXPECT_EQ(qAlpha(image.pixel(150, int(middle - 0.38 * 37 - 2))), 0) << "above the bars";
        EXPECT_EQ(qAlpha(image.pixel(0, middle)), 0) << "2 in from the left";
        if (c.dimmed) {
            EXPECT_NEAR(qAlpha(image.pixel(100, 1)), 0.95 * 0.72 * 255, 2) << "the strip fades alike";
        }
    }
}

TEST(VideoClipTimelineChrome, CropTilesShowTheCroppedPartWithItsOutline)
{
    FilmstripEnds ends;
    ends.first = halves();
    ends.cropOverlay = TimelineFilmstripCropOverlay { 16.0 / 9, QRectF(0, 0, 1, 1) };
    QImage whole(80, 45, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        ends.paintTile(painter, QRectF(0, 0, 80, 45), ends.first);
    }
    // Stretched whole: red up to the middle, blue after, and a light outline on the edges.
    EXPECT_TRUE(reddish(whole.pixel(30, 22)));
    EXPECT_TRUE(bluish(whole.pixel(50, 22)));
    const QRgb edge = whole.pixel(40, 0);
    EXPECT_GT(qGreen(edge), 150) << "white at 0.82 over the picture";
    EXPECT_GT(qGreen(whole.pixel(0, 22)), 150);

    ends.cropOverlay->cropLeft = 0.25;
    ends.cropOverlay->frameRect = QRectF(0.5, 0.5, 0.1, 0.1);
    QImage cropped(90, 45, QImage::Format_ARGB32_Premultiplied);
    cropped.fill(Qt::transparent);
    {
        QPainter painter(&cropped);
        ends.paintTile(painter, QRectF(0, 0, 90, 45), ends.first);
    }
    // The right three quarters: the red quarter takes the tile's first third.
    EXPECT_TRUE(reddish(cropped.pixel(25, 10)));
    EXPECT_TRUE(bluish(cropped.pixel(35, 10)));
    EXPECT_TRUE(bluish(cropped.pixel(89, 10)));
}

// Writes the blocks a user sees to the test output folder, to look at.
TEST(VideoClipTimelineChrome, RendersBlocksToLookAt)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("velotrine-chrome"));
    QDir().mkpath(folder);
    std::vector<float> levels(400);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(0.15 + 0.85 * std::abs(std::sin(double(i) * 0.07)) * (i % 37 < 25 ? 1 : 0.2));
    QImage sheet(320, 4 * 56, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(30, 30, 34));
    QPainter painter(&sheet);
    const auto block = [&](int row, int width, const VideoClipTimelineChrome& chrome) {
        const QRectF rect(8, 6 + row * 56, width, 44);
        QPainterPath clip;
        clip.addRoundedRect(rect, 6, 6);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(rect, QColor(58, 74, 112));
        chrome.paint(painter, rect);
        painter.restore();
    };
    VideoClipTimelineChrome plain;
    plain.first = halves();
    plain.last = halves(90, 160);
    plain.accent = QColor(96, 140, 255);
    plain.waveformSamples = levels;
    block(0, 300, plain);
    VideoClipTimelineChrome cropped = plain;
    cropped.cropOverlay = TimelineFilmstripCropOverlay { 1.2, QRectF(0.1, 0.15, 0.8, 0.7), 0.2, 0.1, 0.2, 0.1 };
    block(1, 300, cropped);
    VideoClipTimelineChrome muted = plain;
    muted.waveformMuted = true;
    block(2, 150, muted);
    VideoClipTimelineChrome dimmed = cropped;
    dimmed.dimmed = true;
    block(3, 150, dimmed);
    painter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/clip-chrome.png")));
}

} // namespace
