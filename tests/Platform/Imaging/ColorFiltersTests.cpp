#include "FilterTestSupport.h"
#include "Platform/Imaging/ColorFilters.h"
#include "Platform/Imaging/Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velotrine {
namespace {

QImage solid(QRgb premultiplied, int width = 7, int height = 3)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}

struct ControlsCase {
    const char* name;
    QRgb straight; // unpremultiplied input
    double saturation;
    double brightness;
    double contrast;
    int red, green, blue, alpha; // expected premultiplied output
};

class ColorControlsProbe : public ::testing::TestWithParam<ControlsCase> { };

TEST_P(ColorControlsProbe, producesTheWrittenFormula_atEverySimdWidth)
{
    const ControlsCase probe = GetParam();
    for (int width : { 4, 8, 16 }) {
        setSimdWidthLimit(width);
        // 21 pixels wide: whole vectors and a tail at every width.
        QImage image = solid(qPremultiply(probe.straight), 21, 2);
        applyColorControls(image, probe.saturation, probe.brightness, probe.contrast);
        setSimdWidthLimit(0);
        for (int x : { 0, 20 }) {
            const QRgb pixel = image.pixel(x, 1);
            const QRgb premultiplied = reinterpret_cast<const QRgb*>(image.constScanLine(1))[x];
            EXPECT_NEAR(qRed(premultiplied), probe.red, 1) << probe.name << " width " << width;
            EXPECT_NEAR(qGreen(premultiplied), probe.green, 1) << probe.name << " width " << width;
            EXPECT_NEAR(qBlue(premultiplied), probe.blue, 1) << probe.name << " width " << width;
            EXPECT_EQ(qAlpha(pixel), probe.alpha) << probe.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorControlsProbe,
    ::testing::Values(
        // luma 0.2126 x 200 + 0.7152 x 100 + 0.0722 x 50 = 117.65
        ControlsCase { "grey", qRgb(200, 100, 50), 0, 0, 1, 118, 118, 118, 255 },
        ControlsCase { "brighter", qRgb(200, 100, 50), 1, 0.1, 1, 226, 126, 76, 255 },
        // (0.75 - 0.5) x 2 + 0.5 = 1; (0.25 - 0.5) x 2 + 0.5 = 0
        ControlsCase { "contrast", qRgb(191, 64, 128), 1, 0, 2, 255, 0, 128, 255 },
        // straight (200, 100, 50) + 0.2 -> (251, 151, 101), premultiplied by 128 / 255
        ControlsCase { "halfAlpha", qRgba(200, 100, 50, 128), 1, 0.2, 1, 126, 76, 51, 128 },
        ControlsCase { "clampedToAlpha", qRgba(200, 100, 50, 128), 1, 1, 1, 128, 128, 128, 128 },
        ControlsCase { "transparentStays", qRgba(0, 0, 0, 0), 0.5, 0.5, 1.5, 0, 0, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorControls, neutralValues_leaveThePictureUntouched)
{
    const QImage picture = test::randomPicture(31, 9, 4);
    QImage copy = picture;
    applyColorControls(copy, 1, 0, 1);
    EXPECT_EQ(copy.constBits(), picture.constBits()) << "no detach, no pass";
}

TEST(ColorMatrix, swapsChannelsAndAddsBias_onPremultipliedPixels)
{
    ColorMatrix swap;
    swap.red = { 0, 0, 1, 0 };
    swap.blue = { 1, 0, 0, 0 };
    swap.bias = { 0, 0.1f, 0, 0 };
    QImage image = solid(qPremultiply(qRgba(200, 100, 40, 128)));
    applyColorMatrix(image, swap);
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(0))[3];
    EXPECT_NEAR(qRed(p), 40 * 128 / 255.0, 1);
    EXPECT_NEAR(qGreen(p), (100 + 25.5) * 128 / 255.0, 1);
    EXPECT_NEAR(qBlue(p), 200 * 128 / 255.0, 1);
    EXPECT_EQ(qAlpha(p), 128);
}

// The feather-mask form: white, with the red channel as alpha.
TEST(ColorMatrix, redToAlpha_makesWhiteWithThatAlpha)
{
    ColorMatrix toAlpha;
    toAlpha.red = toAlpha.green = toAlpha.blue = { 0, 0, 0, 0 };
    toAlpha.alpha = { 1, 0, 0, 0 };
    toAlpha.bias = { 1, 1, 1, 0 };
    QImage image = solid(qRgb(200, 30, 30));
    image.setPixel(0, 0, qRgb(0, 0, 0));
    applyColorMatrix(image, toAlpha);
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(1))[1];
    EXPECT_EQ(qAlpha(p), 200);
    EXPECT_EQ(qRed(p), 200);
    EXPECT_EQ(qBlue(p), 200);
    EXPECT_EQ(image.pixel(0, 0), 0u) << "black becomes transparent";
}

TEST(TemperatureAndTint, equalWhitePoints_leaveThePictureUntouched)
{
    const QImage picture = test::randomPicture(20, 6, 8);
    QImage copy = picture;
    applyTemperatureAndTint(copy, { 6500, 0 }, { 6500, 0 });
    EXPECT_EQ(test::maxChannelDifference(copy, picture), 0);
}

TEST(TemperatureAndTint, aBluishNeutralWarms_andAReddishOneCools)
{
    auto graded = [](WhitePoint neutral) {
        QImage image = solid(qRgb(128, 128, 128));
        applyTemperatureAndTint(image, neutral, { 6500, 0 });
        return image.pixel(2, 1);
    };
    const QRgb warmer = graded({ 6500 + 2400, 0 });
    EXPECT_GT(qRed(warmer), 132);
    EXPECT_LT(qBlue(warmer), 124);
    const QRgb cooler = graded({ 6500 - 2400, 0 });
    EXPECT_LT(qRed(cooler), 124);
    EXPECT_GT(qBlue(cooler), 132);
    const QRgb greener = graded({ 6500, 40 });
    EXPECT_LT(qGreen(greener), std::min(qRed(greener), qBlue(greener))) << "a green neutral is taken out";
}

TEST(TemperatureAndTint, keepsAlpha_andColoursWithinIt)
{
    QImage image = solid(qPremultiply(qRgba(250, 240, 60, 100)));
    image.setPixel(1, 1, 0);
    applyTemperatureAndTint(image, { 12000, 0 }, { 6500, 0 });
    const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(0))[0];
    EXPECT_EQ(qAlpha(p), 100);
    EXPECT_LE(qRed(p), 100);
    EXPECT_LE(qGreen(p), 100);
    EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(1))[1], 0u);
}

TEST(TemperatureAndTint, whiteBalanceMatrix_mapsTheNeutralWhiteOntoTheTarget)
{
    // A grey under the target is unchanged by the identity; under different points the
    // matrix's rows do not sum to one, and their order follows warmth.
    const auto same = whiteBalanceMatrix({ 5000, 10 }, { 5000, 10 });
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(same[size_t(i)][size_t(j)], i == j ? 1.0 : 0.0, 1e-9);
    const auto warm = whiteBalanceMatrix({ 8900, 0 }, { 6500, 0 });
    auto rowSum = [&](int row) { return warm[size_t(row)][0] + warm[size_t(row)][1] + warm[size_t(row)][2]; };
    EXPECT_GT(rowSum(0), rowSum(1));
    EXPECT_GT(rowSum(1), rowSum(2));
}

TEST(ColorControlsAndTemperature, onePass_matchesTheTwoFiltersInTurn)
{
    const QImage picture = test::randomPicture(67, 23, 12);
    for (int width : { 4, 8, 16 }) {
        setSimdWidthLimit(width);
        QImage inTurn = picture;
        applyColorControls(inTurn, 1.4, 0.05, 1.2);
        applyTemperatureAndTint(inTurn, { 8000, 0 }, { 6500, 0 });
        QImage fused = picture;
        applyColorControlsAndTemperature(fused, { 1.4, 0.05, 1.2 }, { 8000, 0 }, { 6500, 0 });
        setSimdWidthLimit(0);
        // Only the rounding between the two passes differs.
        EXPECT_LE(test::maxChannelDifference(fused, inTurn), 2) << width;
    }
}

// Read from a shared picture into a new one: the pixels the filter gives a copy in place, at
// every vector width with a tail, for each filter and for a picture to convert first; the
// source untouched; a filter that changes nothing gives the source itself.
TEST(ColorFiltersIntoANewPicture, giveThePixelsOfTheFilterInPlace_andLeaveTheSourceAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(QImage&)> inPlace;
        std::function<QImage(const QImage&)> into;
    };
    const ColorControls controls { 1.4, 0.05, 1.2 };
    const WhitePoint neutral { 8000, 0 };
    const WhitePoint target { 6500, 0 };
    const Case cases[] = {
        { "controls", [&](QImage& image) { applyColorControls(image, 1.4, 0.05, 1.2); },
            [&](const QImage& image) { return withColorControls(image, 1.4, 0.05, 1.2); } },
        { "white balance", [&](QImage& image) { applyTemperatureAndTint(image, neutral, target); },
            [&](const QImage& image) { return withTemperatureAndTint(image, neutral, target); } },
        { "both", [&](QImage& image) { applyColorControlsAndTemperature(image, controls, neutral, target); },
            [&](const QImage& image) { return withColorControlsAndTemperature(image, controls, neutral, target); } },
        { "controls, no white balance",
            [&](QImage& image) { applyColorControlsAndTemperature(image, controls, target, target); },
            [&](const QImage& image) { return withColorControlsAndTemperature(image, controls, target, target); } },
    };
    const QImage translucent = test::randomPicture(67, 23, 12);
    const QImage opaque = test::randomPicture(67, 23, 5, true).convertToFormat(QImage::Format_RGB32);
    for (const Case& c : cases) {
        for (const QImage& source : { translucent, opaque }) {
            const QImage before = source.copy();
            for (int width : { 4, 8, 16 }) {
                setSimdWidthLimit(width);
                QImage expected = source.copy();
                c.inPlace(expected);
                const QImage filtered = c.into(source);
                setSimdWidthLimit(0);
                EXPECT_EQ(filtered.format(), QImage::Format_ARGB32_Premultiplied) << c.name;
                EXPECT_EQ(test::maxChannelDifference(filtered, expected), 0) << c.name << ", width " << width;
                EXPECT_EQ(source, before) << c.name << ": the source is left as it was";
            }
        }
    }
    EXPECT_EQ(withTemperatureAndTint(translucent, target, target).cacheKey(), translucent.cacheKey());
    EXPECT_EQ(withColorControls(translucent, 1, 0, 1).cacheKey(), translucent.cacheKey());
    EXPECT_TRUE(withColorControls(QImage(), 1.4, 0.05, 1.2).isNull());
}

} // namespace
} // namespace velotrine
