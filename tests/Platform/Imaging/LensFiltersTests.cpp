#include "FilterTestSupport.h"
#include "Platform/Imaging/LensFilters.h"
#include "Platform/Imaging/Simd.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

QImage grey(int width, int height, int value = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgb(value, value, value));
    return image;
}

double vignetteFactor(double x, double y, int width, int height, double intensity, double radius)
{
    const double rho = std::hypot(x + 0.5 - width / 2.0, y + 0.5 - height / 2.0) / (std::hypot(width, height) / 2);
    const double t2 = std::pow(2 * rho / radius, 2);
    return std::max(1 - intensity * (1 - 1 / ((1 + t2) * (1 + t2))), 0.0);
}

TEST(Vignette, darkensByTheWrittenFactor_fromTheCentreOut_atEverySimdWidth)
{
    for (int width : { 4, 8, 16 }) {
        setSimdWidthLimit(width);
        QImage image = grey(61, 41);
        applyVignette(image, 1.5, 3.2);
        setSimdWidthLimit(0);
        for (const QPoint probe : { QPoint(30, 20), QPoint(45, 30), QPoint(0, 0), QPoint(60, 40), QPoint(60, 3) }) {
            const double expected = 200 * vignetteFactor(probe.x(), probe.y(), 61, 41, 1.5, 3.2);
            EXPECT_NEAR(qRed(image.pixel(probe)), expected, 1) << probe.x() << "," << probe.y() << " w" << width;
            EXPECT_EQ(qAlpha(image.pixel(probe)), 255);
        }
        EXPECT_GT(qGreen(image.pixel(30, 20)), 198);
        EXPECT_LT(qGreen(image.pixel(0, 0)), 70);
    }
}

TEST(Vignette, negativeIntensityBrightensWithinAlpha_andNoRadiusDoesNothing)
{
    QImage image(21, 21, QImage::Format_ARGB32_Premultiplied);
    image.fill(qPremultiply(qRgba(120, 120, 120, 128)));
    applyVignette(image, -3, 1);
    const QRgb corner = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    EXPECT_EQ(qAlpha(corner), 128);
    EXPECT_EQ(qRed(corner), 128) << "brightened up to its alpha";
    QImage untouched = grey(9, 9);
    applyVignette(untouched, 1, 0);
    applyVignette(untouched, 0, 2);
    EXPECT_EQ(qRed(untouched.pixel(0, 0)), 200);
}

// A horizontal ramp whose value is the x of the pixel centre, so a probe reads where the
// distortion sampled.
QImage ramp(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

TEST(BumpDistortion, readsAlongTheWrittenMapping_insideTheCircleOnly)
{
    const QImage picture = ramp(201, 101);
    const QPointF centre(100.5, 50.5);
    const double radius = 80;
    const double scale = 0.6;
    const QImage bumped = bumpDistorted(picture, centre, radius, scale);
    ASSERT_EQ(bumped.size(), picture.size());
    for (int x : { 100, 110, 130, 160, 175 }) {
        const double d = x + 0.5 - centre.x();
        const double source = centre.x() + d * (1 - scale * std::pow(1 - d / radius, 2));
        EXPECT_NEAR(qRed(bumped.pixel(x, 50)), source - 0.5, 0.6) << x;
        EXPECT_EQ(qGreen(bumped.pixel(x, 50)), 50);
    }
    // Outside the circle the picture is copied.
    EXPECT_EQ(bumped.pixel(190, 50), picture.pixel(190, 50));
    EXPECT_EQ(bumped.pixel(0, 0), picture.pixel(0, 0));
    // The middle is magnified: neighbours near the centre read closer together.
    EXPECT_LE(qRed(bumped.pixel(104, 50)) - qRed(bumped.pixel(96, 50)), 4);
}

TEST(BumpDistortion, zeroOrBadParameters_returnThePicture_andScaleIsCapped)
{
    const QImage picture = ramp(40, 30);
    EXPECT_EQ(test::maxChannelDifference(bumpDistorted(picture, { 20, 15 }, 30, 0), picture), 0);
    EXPECT_EQ(test::maxChannelDifference(bumpDistorted(picture, { 20, 15 }, -5, 0.5), picture), 0);
    EXPECT_EQ(test::maxChannelDifference(bumpDistorted(picture, { NAN, 15 }, 30, 0.5), picture), 0);
    // Beyond the cap the mapping stays finite and equal to the capped one.
    EXPECT_EQ(test::maxChannelDifference(
                  bumpDistorted(picture, { 20, 15 }, 30, 5), bumpDistorted(picture, { 20, 15 }, 30, 0.99)),
        0);
}

TEST(BumpDistortion, withVignette_matchesTheTwoFiltersInTurn)
{
    const QImage picture = test::randomPicture(90, 50, 21, true);
    for (int width : { 4, 8, 16 }) {
        setSimdWidthLimit(width);
        QImage inTurn = bumpDistorted(picture, { 45, 25 }, 53.5, 0.5);
        applyVignette(inTurn, 0.9, 2.3);
        const QImage fused = bumpDistorted(picture, { 45, 25 }, 53.5, 0.5, { 0.9, 2.3 });
        QImage inPlace = picture;
        bumpDistort(inPlace, { 45, 25 }, 53.5, 0.5, VignetteParameters { 0.9, 2.3 });
        setSimdWidthLimit(0);
        EXPECT_LE(test::maxChannelDifference(fused, inTurn), 1) << width;
        EXPECT_EQ(test::maxChannelDifference(inPlace, fused), 0) << width;
    }
}

} // namespace
} // namespace velotrine
