#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Layers/ClipLookFilters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

QImage flat(QRgb colour, int width = 48, int height = 32)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

QImage checker(int width = 48, int height = 32)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgb(230, 180, 40) : qRgb(20, 60, 200));
    return image;
}

int difference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < a.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(a.constScanLine(y)[i]) - int(b.constScanLine(y)[i])));
    return worst;
}

TEST(ClipLookFilters, neutralLook_returnsItsInputUntouched_andMakesNoComposition)
{
    const QImage picture = checker();
    const ClipLook neutral;
    EXPECT_EQ(ClipLookFilters::applying(neutral, picture, std::nullopt, EdgeMode::transparent).cacheKey(),
        picture.cacheKey());
    EXPECT_EQ(ClipLookFilters::gradedNSImage(picture, neutral).cacheKey(), picture.cacheKey());
    EXPECT_FALSE(ClipLookFilters::videoComposition(neutral));
    EXPECT_FALSE(ClipLookFilters::videoComposition(std::vector<TimedClipLook> {}));
    EXPECT_FALSE(
        ClipLookFilters::videoComposition({ TimedClipLook { 0, 1, neutral }, TimedClipLook { 1, 2, neutral } }));
}

TEST(ClipLookFilters, negativeStrengths_doNothing_andLeaveTheLookNeutral)
{
    ClipLook look;
    look.vignette = -0.5;
    look.blur = -1;
    look.fisheye = -2;
    const QImage picture = checker();
    EXPECT_EQ(
        ClipLookFilters::applying(look, picture, std::nullopt, EdgeMode::transparent).cacheKey(), picture.cacheKey());
    EXPECT_FALSE(ClipLookFilters::videoComposition(look));
}

// Brightness 0.003 passes the chain's threshold (0.002) yet is neutral (below 0.004).
TEST(ClipLookFilters, tinyBrightness_runsTheChainButMakesNoComposition)
{
    ClipLook look;
    look.brightness = 0.003;
    const QImage picture = checker();
    EXPECT_NE(
        ClipLookFilters::applying(look, picture, std::nullopt, EdgeMode::transparent).cacheKey(), picture.cacheKey());
    EXPECT_EQ(ClipLookFilters::gradedNSImage(picture, look).cacheKey(), picture.cacheKey());
    EXPECT_FALSE(ClipLookFilters::videoComposition(look));
}

struct ToneCase {
    const char* name;
    ClipLook look;
    QRgb input;
    int red, green, blue;
};

class ClipLookTone : public ::testing::TestWithParam<ToneCase> { };

TEST_P(ClipLookTone, mapsTheLookOntoTheColourFilters)
{
    const ToneCase probe = GetParam();
    const QImage graded = ClipLookFilters::applying(probe.look, flat(probe.input), std::nullopt, EdgeMode::clamp);
    const QRgb p = graded.pixel(10, 10);
    EXPECT_NEAR(qRed(p), probe.red, 2) << probe.name;
    EXPECT_NEAR(qGreen(p), probe.green, 2) << probe.name;
    EXPECT_NEAR(qBlue(p), probe.blue, 2) << probe.name;
}

ClipLook lookWith(double ClipLook::*field, double value)
{
    ClipLook look;
    look.*field = value;
    return look;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipLookTone,
    ::testing::Values(
        // brightness 1 adds 0.45 (115 levels)
        ToneCase { "brightness", lookWith(&ClipLook::brightness, 1), qRgb(100, 50, 0), 215, 165, 115 },
        // contrast 1 is a factor 1.55 about the middle: (200 / 255 - 0.5) x 1.55 + 0.5
        ToneCase { "contrast", lookWith(&ClipLook::contrast, 1), qRgb(200, 128, 64), 240, 128, 29 },
        // saturation -1 is grey: luma of (200, 100, 50) is 117.65
        ToneCase { "saturation", lookWith(&ClipLook::saturation, -1), qRgb(200, 100, 50), 118, 118, 118 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipLookFilters, warmthWarms_andNegativeWarmthCools)
{
    const QImage grey = flat(qRgb(128, 128, 128));
    const QRgb warm
        = ClipLookFilters::applying(lookWith(&ClipLook::warmth, 1), grey, std::nullopt, EdgeMode::clamp).pixel(5, 5);
    const QRgb cool
        = ClipLookFilters::applying(lookWith(&ClipLook::warmth, -1), grey, std::nullopt, EdgeMode::clamp).pixel(5, 5);
    EXPECT_GT(qRed(warm), qBlue(warm) + 10);
    EXPECT_GT(qBlue(cool), qRed(cool) + 10);
}

TEST(ClipLookFilters, blurOne_isAGaussianOfRadius14_croppedToThePicture)
{
    const QImage picture = checker(90, 60);
    const ClipLook look = lookWith(&ClipLook::blur, 1);
    const QImage graded = *ClipLookFilters::applying(look, picture);
    EXPECT_EQ(graded.size(), picture.size());
    EXPECT_EQ(difference(graded, gaussianBlurred(picture, 14, EdgeMode::transparent)), 0);
    // The export form does not clamp: the corner fades. The video road clamps: it does not.
    EXPECT_LT(qAlpha(graded.pixel(0, 0)), 128);
    const LookVideoComposition composition = *ClipLookFilters::videoComposition(look);
    EXPECT_EQ(qAlpha(composition.frame(picture, 3).pixel(0, 0)), 255);
}

TEST(ClipLookFilters, fisheye_isABumpAtTheCentre_cappedAt092)
{
    const QRectF extent(0, 0, 1920, 1080);
    const FisheyeFilter strong = *ClipLookFilters::fisheyeCIFilter(extent, 2.0);
    EXPECT_DOUBLE_EQ(strong.scale, 0.92);
    EXPECT_DOUBLE_EQ(strong.radius, std::hypot(1920.0, 1080.0) * 0.52);
    EXPECT_EQ(strong.centre, QPointF(960, 540));
    EXPECT_DOUBLE_EQ(ClipLookFilters::fisheyeCIFilter(extent, 0.5)->scale, 0.425);
    EXPECT_FALSE(ClipLookFilters::fisheyeCIFilter(extent, 0.01));
    EXPECT_FALSE(ClipLookFilters::fisheyeCIFilter(QRectF(0, 0, 1, 500), 0.5));
    EXPECT_FALSE(ClipLookFilters::fisheyeCIFilter(QRectF(0, 0, INFINITY, 500), 0.5));

    // Applied: the middle is magnified, so the checker's squares grow at the centre.
    // The centre (50, 30) lies inside the square 48...51; pixel 52 lies in the next one.
    const QImage picture = checker(100, 60);
    const QImage bent
        = ClipLookFilters::applying(lookWith(&ClipLook::fisheye, 1), picture, std::nullopt, EdgeMode::clamp);
    EXPECT_EQ(bent.pixel(50, 30), picture.pixel(50, 30));
    EXPECT_NE(picture.pixel(52, 30), picture.pixel(50, 30));
    EXPECT_EQ(bent.pixel(52, 30), picture.pixel(50, 30)) << "two pixels out still reads the centre square";
    EXPECT_EQ(bent.pixel(0, 59), picture.pixel(0, 59)) << "the corner barely moves";
}

TEST(ClipLookFilters, vignette_darkensCornersLast_afterTheOtherStages)
{
    ClipLook look;
    look.vignette = 1;
    look.brightness = 1;
    const QImage graded = ClipLookFilters::applying(look, flat(qRgb(100, 100, 100)), std::nullopt, EdgeMode::clamp);
    EXPECT_NEAR(qRed(graded.pixel(24, 16)), 215, 2) << "the centre: brightened, not darkened";
    EXPECT_LT(qRed(graded.pixel(0, 0)), 100) << "the corner: darkened after brightening";
}

// Noise with varied alpha, premultiplied, so every stage meets colour and transparency.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = int(random.bounded(256));
            row[x] = qRgba(int(random.bounded(a + 1)), int(random.bounded(a + 1)), int(random.bounded(a + 1)), a);
        }
    }
    return image;
}

// Which thread grades which rows never shows: an overlay frame at its stage size is graded on the
// calling thread, a 1080p frame over the pool, and each equals its grading on one thread.
TEST(ClipLookFilters, aFrameGradedOverThePoolEqualsItsGradingOnOneThread)
{
    ClipLook tone;
    tone.brightness = 0.2;
    tone.contrast = 0.3;
    tone.saturation = -0.4;
    ClipLook warmTone = tone;
    warmTone.warmth = 0.4;
    ClipLook shaded = warmTone;
    shaded.vignette = 0.6;
    ClipLook bent = shaded;
    bent.fisheye = 0.5;
    ClipLook blurred = bent;
    blurred.blur = 0.2;
    const std::pair<const char*, ClipLook> looks[] = { { "tone", tone }, { "warmth", lookWith(&ClipLook::warmth, 0.4) },
        { "tone and warmth", warmTone }, { "vignette", lookWith(&ClipLook::vignette, 0.6) },
        { "and a vignette", shaded }, { "and a fisheye", bent }, { "and a blur", blurred } };
    for (const QSize size : { QSize(512, 288), QSize(1920, 1080) }) {
        const QImage frame = noise(size.width(), size.height());
        for (const auto& [name, look] : looks) {
            setImagingThreadLimit(1);
            const QImage alone = ClipLookFilters::applying(look, frame, QRectF(frame.rect()), EdgeMode::clamp);
            setImagingThreadLimit(0);
            const QImage split = ClipLookFilters::applying(look, frame, QRectF(frame.rect()), EdgeMode::clamp);
            ASSERT_EQ(split.size(), alone.size()) << name;
            EXPECT_EQ(difference(split, alone), 0) << name << " at " << size.width();
            EXPECT_GT(difference(split, frame), 0) << name << " grades";
        }
    }
}

TEST(LookVideoComposition, timedLooks_laterEntryWinsAtABoundary_andGapsAreUngraded)
{
    const ClipLook first = lookWith(&ClipLook::brightness, 0.5);
    const ClipLook second = lookWith(&ClipLook::brightness, -0.5);
    const LookVideoComposition composition
        = *ClipLookFilters::videoComposition({ TimedClipLook { 1, 2, first }, TimedClipLook { 2, 3, second } });
    EXPECT_EQ(composition.look(2.0), second);
    EXPECT_EQ(composition.look(1.9995), second) << "both bounds move 0.0005 s earlier";
    EXPECT_EQ(composition.look(1.9994), first);
    EXPECT_EQ(composition.look(0.9995), first);
    EXPECT_EQ(composition.look(0.5), ClipLook {});
    EXPECT_EQ(composition.look(2.9995), ClipLook {}) << "the end is exclusive";

    const QImage picture = checker();
    EXPECT_EQ(difference(composition.frame(picture, 0.5), picture), 0);
    EXPECT_GT(qRed(composition.frame(picture, 1.5).pixel(0, 0)), qRed(picture.pixel(0, 0)));
}

} // namespace
} // namespace velotrine
