#include "Render/Cursor/CursorGlyph.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using Sample = InteractionTrack::CursorSample;

QImage cursorCanvas(int size = 200)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

Sample sampleWith(double flash, double opacity, CursorKind kind = CursorKind::arrow)
{
    Sample sample;
    sample.clickFlash = flash;
    sample.opacity = opacity;
    sample.kind = kind;
    return sample;
}

CursorEnhancement settingsWith(CursorLook look)
{
    CursorEnhancement settings;
    settings.look = look;
    settings.scale = 1;
    settings.clickHighlightColorHex = QStringLiteral("#FF0000");
    return settings;
}

QImage drawnCursor(const Sample& sample, const CursorEnhancement& settings, double scale = 1,
    const std::optional<QString>& package = std::nullopt, QPointF at = { 100, 100 })
{
    QImage image = cursorCanvas();
    QPainter painter(&image);
    CursorGlyph::drawSample(painter, at, QPointF(100, 100), sample, settings, scale, package);
    painter.end();
    return image;
}

int paintedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// The distance from (100, 100) to the right at which the ring's stroke is strongest.
double ringRadius(const QImage& image)
{
    int best = 0, bestAlpha = -1;
    for (int x = 100; x < image.width(); ++x) {
        const int alpha = qAlpha(image.pixel(x, 100));
        if (alpha > bestAlpha) {
            bestAlpha = alpha;
            best = x;
        }
    }
    return best + 0.5 - 100;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(CursorGlyph, invisibleSettings_drawNothingNotEvenTheRing)
{
    CursorEnhancement settings = settingsWith(CursorLook::pointer);
    settings.visible = false;
    EXPECT_EQ(paintedPixels(drawnCursor(sampleWith(1, 1), settings)), 0);
}

TEST(CursorGlyph, clickFlashOfOne_strokesTheRingAt1point8TimesTheShrunkSize)
{
    CursorEnhancement settings = settingsWith(CursorLook::pointer);
    settings.clickHighlightEnabled = false;
    // Opacity 0: the feedback is drawn, the cursor is not.
    const QImage image = drawnCursor(sampleWith(1, 0), settings);
    const double h = 22 * 0.72; // scale 1, shrunk by 1 - 0.28
    EXPECT_NEAR(ringRadius(image), 1.8 * h / 2, 1.0);
    const QRgb ring = image.pixel(int(100 + 1.8 * h / 2), 100);
    EXPECT_GT(qRed(ring), 150);
    EXPECT_EQ(qGreen(ring), 0);
    EXPECT_EQ(qAlpha(image.pixel(100, 100)), 0); // no highlight, no cursor

    // Half a flash: a wider, fainter ring ((1 - f) 1.4 + 1.8) h with h shrunk by 0.86.
    const QImage half = drawnCursor(sampleWith(0.5, 0), settings);
    EXPECT_NEAR(ringRadius(half), 2.5 * 22 * 0.86 / 2, 1.0);
}

TEST(CursorGlyph, highlightFillsADiscOf1point6TimesTheSizeAtAFifthOfTheFlash)
{
    CursorEnhancement settings = settingsWith(CursorLook::pointer);
    settings.clickRingEnabled = false;
    const QImage image = drawnCursor(sampleWith(1, 0), settings);
    const double radius = 0.8 * 22 * 0.72;
    EXPECT_NEAR(qAlpha(image.pixel(100 + int(radius) - 2, 100)), 0.22 * 255, 2);
    EXPECT_EQ(qAlpha(image.pixel(100 + int(radius) + 2, 100)), 0);
    settings.clickHighlightColorHex = QStringLiteral("not a colour"); // the system blue
    const QRgb blue = drawnCursor(sampleWith(1, 0), settings).pixel(100, 100);
    EXPECT_GT(qBlue(blue), qRed(blue));
}

TEST(CursorGlyph, weakFlashAndLowOpacity_dropTheirParts)
{
    const CursorEnhancement settings = settingsWith(CursorLook::pointer);
    EXPECT_EQ(paintedPixels(drawnCursor(sampleWith(0.02, 0.01), settings)), 0); // neither ring nor cursor
    const QImage cursorOnly = drawnCursor(sampleWith(0.02, 1), settings);
    EXPECT_GT(paintedPixels(cursorOnly), 50);
    EXPECT_EQ(qAlpha(cursorOnly.pixel(80, 100)), 0); // left of the hot spot: no ring there
}

TEST(CursorGlyph, scaleBelowThreeQuartersDrawsAsThreeQuarters)
{
    const CursorEnhancement settings = settingsWith(CursorLook::macCursor);
    EXPECT_EQ(drawnCursor(sampleWith(1, 1), settings, 0.5), drawnCursor(sampleWith(1, 1), settings, 0.75));
    EXPECT_NE(drawnCursor(sampleWith(1, 1), settings, 1.0), drawnCursor(sampleWith(1, 1), settings, 0.75));
}

TEST(CursorGlyph, olderAndSharedLooksDrawTheirPictures)
{
    const Sample sample = sampleWith(0, 1);
    struct Case {
        CursorLook look;
        CursorLook drawsAs;
    };
    const Case cases[] = {
        { CursorLook::white, CursorLook::macCursor }, { CursorLook::triangle, CursorLook::pointer },
        { CursorLook::black, CursorLook::pointer }, { CursorLook::hand, CursorLook::handPointer },
        { CursorLook::pixel, CursorLook::handPixel },
        { CursorLook::system, CursorLook::macCursor }, // no captured sprite
    };
    for (const Case& c : cases)
        EXPECT_EQ(drawnCursor(sample, settingsWith(c.look)), drawnCursor(sample, settingsWith(c.drawsAs)))
            << int(c.look);
    EXPECT_NE(drawnCursor(sample, settingsWith(CursorLook::pointer)),
        drawnCursor(sample, settingsWith(CursorLook::macCursor)));
}

TEST(CursorGlyph, drawingLook_switchesToTheDragLookWhileTheHandIsClosed)
{
    struct Case {
        CursorLook look;
        CursorKind kind;
        CursorLook expected;
    };
    const Case cases[] = {
        { CursorLook::pointer, CursorKind::closedHand, CursorLook::dragDark },
        { CursorLook::hand, CursorKind::closedHand, CursorLook::dragLight },
        { CursorLook::brandPointer2, CursorKind::closedHand, CursorLook::brandHand },
        { CursorLook::system, CursorKind::closedHand, CursorLook::system },
        { CursorLook::hand, CursorKind::arrow, CursorLook::handPointer },
        { CursorLook::hand3d, CursorKind::arrow, CursorLook::hand3d },
        { CursorLook::custom, CursorKind::iBeam, CursorLook::custom },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorGlyph::drawingLook(c.kind, settingsWith(c.look)), c.expected) << int(c.look);
}

TEST(CursorGlyph, systemLookDrawsTheCapturedSpriteAtItsOwnHotSpot)
{
    QImage sprite(20, 20, QImage::Format_ARGB32);
    sprite.fill(QColor(0, 200, 0));
    Sample sample = sampleWith(0, 1);
    sample.spritePNG = pngOf(sprite);
    sample.spriteHotSpotUnitX = 1; // the bottom-right corner on the point
    sample.spriteHotSpotUnitY = 1;
    const QImage image = drawnCursor(sample, settingsWith(CursorLook::system));
    const double s = 22; // scale 1, no flash
    EXPECT_EQ(image.pixel(int(100 - s / 2), int(100 - s / 2)), qRgb(0, 200, 0));
    EXPECT_EQ(qAlpha(image.pixel(int(100 + s / 2), int(100 + s / 2))), 0);

    sample.spritePNG = QByteArray("not a picture");
    EXPECT_EQ(drawnCursor(sample, settingsWith(CursorLook::system)),
        drawnCursor(sampleWith(0, 1), settingsWith(CursorLook::macCursor)));
}

TEST(CursorGlyph, customLook_readsOnlyARegularFileInsideThePackage)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Demo.zephyrcut"));
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Cursors")));
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(package + QStringLiteral("/Cursors/mine.png")));
    ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("outside.png"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside.png")), package + QStringLiteral("/escape.png")));

    const Sample sample = sampleWith(0, 1);
    const QImage pointer = drawnCursor(sample, settingsWith(CursorLook::pointer));
    struct Case {
        std::optional<QString> path;
        bool withPackage;
    };
    const Case fallbacks[] = {
        { QString(), true }, // empty path
        { QStringLiteral("Cursors/mine.png"), false }, // no package
        { QStringLiteral("Cursors/missing.png"), true },
        { QStringLiteral("../outside.png"), true }, // leaves the package
        { QStringLiteral("escape.png"), true }, // a link out of it
        { QStringLiteral("Cursors"), true }, // a folder
    };
    for (const Case& c : fallbacks) {
        CursorEnhancement settings = settingsWith(CursorLook::custom);
        settings.customCursorPath = c.path;
        EXPECT_EQ(drawnCursor(sample, settings, 1, c.withPackage ? std::optional(package) : std::nullopt), pointer)
            << c.path.value_or(QString()).toStdString();
    }

    CursorEnhancement settings = settingsWith(CursorLook::custom);
    settings.customCursorPath = QStringLiteral("Cursors/mine.png");
    const QImage custom = drawnCursor(sample, settings, 1, package);
    // 22 wide with the hot spot at (0.08, 0.04): the square spans x 98.2...120.2.
    EXPECT_EQ(custom.pixel(110, 110), qRgb(0, 0, 255));
    ASSERT_TRUE(CursorGlyph::customImage(settings, package).has_value());
    EXPECT_EQ(CursorGlyph::customImage(settings, package)->size(), QSize(40, 40));
}

TEST(CursorGlyph, everyLookWithAPictureHasArtUnderItsHotSpot)
{
    for (int index = 0; index <= int(CursorLook::triangle); ++index) {
        const auto look = CursorLook(index);
        const CursorGlyph::LookInfo& info = CursorGlyph::lookInfo(look);
        const std::optional<QImage> picture = CursorGlyph::sourceImage(look);
        ASSERT_EQ(picture.has_value(), info.bundleFileName != nullptr) << index;
        if (!picture)
            continue;
        // The nearest painted pixel lies within 5 % of the picture from the hot spot.
        const QPointF hot(info.hotSpotX * picture->width(), info.hotSpotY * picture->height());
        double nearest = 1e9;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                if (qAlpha(picture->pixel(x, y)) > 128)
                    nearest = std::min(nearest, std::hypot(x + 0.5 - hot.x(), y + 0.5 - hot.y()));
        EXPECT_LT(nearest, 0.05 * std::max(picture->width(), picture->height())) << index;
    }
}

TEST(CursorGlyph, thePixelLooksAreCoarsePixelsEightTimesEnlarged)
{
    for (const CursorLook look : { CursorLook::handPixel, CursorLook::dragPixel }) {
        const std::optional<QImage> picture = CursorGlyph::sourceImage(look);
        ASSERT_TRUE(picture) << int(look);
        ASSERT_EQ(picture->width() % 8, 0) << int(look);
        ASSERT_EQ(picture->height() % 8, 0) << int(look);
        int mixedBlocks = 0;
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                mixedBlocks += picture->pixel(x, y) != picture->pixel(x - x % 8, y - y % 8);
        EXPECT_EQ(mixedBlocks, 0) << int(look);
    }
}

TEST(CursorGlyph, aPictureDrawnAtASizeIsTheExportPictureReduced)
{
    for (int index = 0; index <= int(CursorLook::triangle); ++index) {
        const auto look = CursorLook(index);
        const std::optional<QImage> large = CursorGlyph::sourceImage(look);
        for (const int side : { 28, 56 }) {
            SCOPED_TRACE(testing::Message() << index << " at " << side);
            const std::optional<QImage> small = CursorGlyph::sourceImage(look, side);
            ASSERT_EQ(small.has_value(), large.has_value());
            if (!small)
                continue;
            EXPECT_EQ(std::max(small->width(), small->height()), side);
            const double reduction = double(side) / std::max(large->width(), large->height());
            EXPECT_NEAR(small->width(), large->width() * reduction, 1);
            EXPECT_NEAR(small->height(), large->height() * reduction, 1);
            // The same art in the same place: the coverage differs only along the edges.
            const QImage reduced = large->scaled(small->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            double difference = 0;
            double coverage = 0;
            for (int y = 0; y < small->height(); ++y)
                for (int x = 0; x < small->width(); ++x) {
                    difference += std::abs(qAlpha(small->pixel(x, y)) - qAlpha(reduced.pixel(x, y)));
                    coverage += qAlpha(reduced.pixel(x, y));
                }
            EXPECT_LT(difference, 0.05 * coverage);
        }
    }
}

TEST(CursorGlyph, previewsEnlargeSmallPicturesOnlyAndRasteriseVectorLooks)
{
    QImage small(16, 8, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::white);
    const QImage enlarged = CursorGlyph::displaySizedBitmap(small, 32, 3);
    EXPECT_EQ(enlarged.size(), QSize(96, 48));
    EXPECT_DOUBLE_EQ(enlarged.deviceIndependentSize().width(), 32);

    QImage large(200, 100, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::white);
    const QImage kept = CursorGlyph::displaySizedBitmap(large, 32, 3);
    EXPECT_EQ(kept.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(kept.deviceIndependentSize().width(), 32);

    EXPECT_EQ(CursorGlyph::vectorRaster(CursorLook::ring, 28, 2).size(), QSize(56, 56));
    EXPECT_EQ(CursorGlyph::vectorRaster(CursorLook::system, 4, 2).size(), QSize(16, 16)); // at least 16
    const QImage ring = CursorGlyph::lookPreview(CursorLook::ring, 28, 2);
    EXPECT_EQ(qAlpha(ring.pixel(28, 28)), 0); // the ring's hole
    EXPECT_GT(qAlpha(ring.pixel(28, 28 - int(0.72 * 56 / 2) + 2)), 0);
}

} // namespace
} // namespace velotrine
