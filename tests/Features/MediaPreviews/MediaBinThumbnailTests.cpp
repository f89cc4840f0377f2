#include "Features/MediaPreviews/MediaBinThumbnail.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/MediaPreviews/FakeMediaBinServices.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

using namespace velotrine;

namespace {

constexpr QRgb kPaper = 0xFF202020;

QImage paper(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPaper);
    return image;
}

int difference(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// The box of pixels that differ from `reference` by more than `threshold`, `inset` px in.
QRect ink(const QImage& image, QRgb reference, int inset = 2, int threshold = 12)
{
    QRect box;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (difference(image.pixel(x, y), reference) > threshold)
                box |= QRect(x, y, 1, 1);
    return box;
}

int strongest(const QImage& image, QRgb reference, int inset = 2)
{
    int most = 0;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            most = std::max(most, difference(image.pixel(x, y), reference));
    return most;
}

class MediaBinThumbnailTest : public ::testing::Test {
protected:
    MediaReference present(const QString& relativePath)
    {
        test::writeFileBytes(root.filePath(relativePath), "x");
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = relativePath;
        return media;
    }
    QImage tile(const MediaReference& media, int side, bool withRoot = true)
    {
        QImage image = paper(side);
        QPainter painter(&image);
        MediaBinThumbnail::paint(painter, QRectF(0, 0, side, side), media, withRoot ? root.path() : QString(), cache);
        return image;
    }
    // The tile's own background colour at its centre row's edge.
    static QRgb background(const QImage& image) { return image.pixel(3, image.height() / 2); }

    QTemporaryDir root;
    test::FakeMediaBinServices fakes;
    MediaBinPreviewCache cache { fakes.services() };
};

TEST_F(MediaBinThumbnailTest, iconScalesWithTheTileUpTo14)
{
    for (const auto& [side, icon] : { std::pair { 72, 14.0 }, std::pair { 32, 11.2 } }) {
        SCOPED_TRACE(side);
        const MediaReference media = present("notes.txt");
        tile(media, side);
        ASSERT_TRUE(test::waitUntil([&] { return cache.preview(media.id).has_value(); }));
        const QImage painted = tile(media, side); // failed now
        QImage reference = paper(side);
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal at = side / 2.0 - icon / 2;
            LucideIcon::paint(painter, Lucide::Icon::file, QRectF(at, at, icon, icon), 2, Qt::white);
        }
        const QRect drawn = ink(painted, background(painted), 6);
        const QRect expected = ink(reference, kPaper, 6);
        EXPECT_NEAR(drawn.width(), expected.width(), 1);
        EXPECT_NEAR(drawn.height(), expected.height(), 1);
        EXPECT_NEAR(drawn.center().x(), expected.center().x(), 1);
    }
}

TEST_F(MediaBinThumbnailTest, missingEntryDimsTheIconAndFailureShowsItFull)
{
    fakes.image.hold = true;
    const MediaReference loading = present("photo.png");
    const QImage dimmed = tile(loading, 72);
    const MediaReference unsupported = present("notes.txt");
    tile(unsupported, 72);
    ASSERT_TRUE(test::waitUntil([&] { return cache.preview(unsupported.id).has_value(); }));
    const QImage full = tile(unsupported, 72);
    const double ratio = double(strongest(dimmed, background(dimmed), 6)) / strongest(full, background(full), 6);
    EXPECT_NEAR(ratio, 0.55, 0.08);
    // Without a root nothing is asked for.
    const MediaReference other = present("other.png");
    tile(other, 72, false);
    EXPECT_EQ(fakes.image.calls.size(), 1u);
}

TEST_F(MediaBinThumbnailTest, portraitPictureShowsWholeBetweenBands)
{
    fakes.image.answer = [](const auto&) {
        QImage portrait(48, 96, QImage::Format_ARGB32_Premultiplied);
        portrait.fill(Qt::red);
        return portrait;
    };
    const MediaReference media = present("tall.png");
    tile(media, 72);
    ASSERT_TRUE(test::waitUntil([&] { return cache.preview(media.id).has_value(); }));
    const QImage painted = tile(media, 72);
    const auto isRed = [&](int x, int y) { return difference(painted.pixel(x, y), qRgb(255, 0, 0)) < 40; };
    EXPECT_TRUE(isRed(36, 2));
    EXPECT_TRUE(isRed(36, 69));
    EXPECT_FALSE(isRed(8, 36));
    EXPECT_FALSE(isRed(63, 36));
    int redWidth = 0;
    for (int x = 0; x < 72; ++x)
        redWidth += isRed(x, 36) ? 1 : 0;
    EXPECT_NEAR(redWidth, 36, 2);
}

TEST_F(MediaBinThumbnailTest, waveformIsPaddedAndInTheBrandAccent)
{
    fakes.waveform.answer = [](const auto&) {
        return std::optional(WaveformGenerator::Waveform { std::vector<float>(256, 1.0f), 3.0 });
    };
    const MediaReference media = present("loud.wav");
    tile(media, 72);
    ASSERT_TRUE(test::waitUntil([&] { return cache.preview(media.id).has_value(); }));
    const QImage painted = tile(media, 72);
    const QRect drawn = ink(painted, background(painted), 1, 30);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.left(), 4);
    EXPECT_LE(drawn.right(), 67);
    EXPECT_GE(drawn.top(), 8);
    EXPECT_LE(drawn.bottom(), 63);
    EXPECT_GT(drawn.width(), 56);
    // A bar's colour is the accent at 0.85 over the tile.
    const QColor accent = VelotrineChromeContext::palette().brandAccent;
    const QColor under = QColor(background(painted));
    QPoint fullest = drawn.center();
    for (int y = drawn.top(); y <= drawn.bottom(); ++y)
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            if (difference(painted.pixel(x, y), under.rgb()) > difference(painted.pixel(fullest), under.rgb()))
                fullest = QPoint(x, y);
    const QColor bar = QColor(painted.pixel(fullest));
    EXPECT_NEAR(bar.red(), accent.red() * 0.85 + under.red() * 0.15, 10);
    EXPECT_NEAR(bar.blue(), accent.blue() * 0.85 + under.blue() * 0.15, 10);
}

TEST_F(MediaBinThumbnailTest, afterInvalidationEveryPaintedTileAsksAgain)
{
    fakes.image.hold = true;
    const MediaReference a = present("a.png");
    const MediaReference b = present("b.png");
    const QImage dimmed = tile(a, 72);
    tile(b, 72);
    fakes.image.releaseAll();
    ASSERT_TRUE(test::waitUntil([&] { return cache.preview(a.id) && cache.preview(b.id); }));
    ASSERT_EQ(fakes.image.calls.size(), 2u);
    EXPECT_NE(tile(a, 72), dimmed);
    cache.invalidateAll();
    EXPECT_EQ(tile(a, 72), dimmed);
    tile(b, 72);
    EXPECT_EQ(fakes.image.calls.size(), 4u);
}

} // namespace
