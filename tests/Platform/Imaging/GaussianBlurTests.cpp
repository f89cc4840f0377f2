#include "FilterTestSupport.h"
#include "Platform/Imaging/GaussianBlur.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Imaging/Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velotrine {
namespace {

// Direct separable convolution with the exact Gaussian (kernel to 5 sigma), the reference.
QImage referenceBlur(const QImage& image, double sigma, EdgeMode edges)
{
    const int w = image.width();
    const int h = image.height();
    const int reach = int(std::ceil(5 * sigma));
    std::vector<double> kernel(size_t(2 * reach + 1));
    double total = 0;
    for (int i = -reach; i <= reach; ++i)
        total += kernel[size_t(i + reach)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= total;
    std::vector<double> pixels(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            pixels[size_t(y) * w * 4 + size_t(x)] = image.constScanLine(y)[x];
    auto pass = [&](bool horizontal) {
        std::vector<double> out(pixels.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) {
                    double sum = 0;
                    for (int i = -reach; i <= reach; ++i) {
                        int sx = horizontal ? x + i : x;
                        int sy = horizontal ? y : y + i;
                        if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                            if (edges == EdgeMode::transparent)
                                continue;
                            sx = std::clamp(sx, 0, w - 1);
                            sy = std::clamp(sy, 0, h - 1);
                        }
                        sum += kernel[size_t(i + reach)] * pixels[(size_t(sy) * w + size_t(sx)) * 4 + size_t(c)];
                    }
                    out[(size_t(y) * w + size_t(x)) * 4 + size_t(c)] = sum;
                }
        pixels = out;
    };
    pass(true);
    pass(false);
    QImage result(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
            result.scanLine(y)[x] = uchar(std::clamp(std::lround(pixels[size_t(y) * w * 4 + size_t(x)]), 0L, 255L));
    return result;
}

struct BlurCase {
    double radius;
    EdgeMode edges;
};

class GaussianBlurAccuracy : public ::testing::TestWithParam<BlurCase> { };

// Every road (full size and reduced) and every vector width must stay within a couple of
// levels of the exact Gaussian of sigma = radius, edges included.
TEST_P(GaussianBlurAccuracy, matchesTheExactGaussian_atEverySimdWidth)
{
    const BlurCase blur = GetParam();
    const QImage picture = test::randomPicture(83, 61, 11);
    const QImage expected = referenceBlur(picture, blur.radius, blur.edges);
    for (int width : { 4, 8, 16 }) {
        setSimdWidthLimit(width);
        const QImage blurred = gaussianBlurred(picture, blur.radius, blur.edges);
        setSimdWidthLimit(0);
        ASSERT_EQ(blurred.size(), picture.size());
        EXPECT_LE(test::maxChannelDifference(blurred, expected), 6) << "width " << width;
        EXPECT_LT(test::meanChannelDifference(blurred, expected), 0.6) << "width " << width;
    }
}

INSTANTIATE_TEST_SUITE_P(Radii, GaussianBlurAccuracy,
    ::testing::Values(BlurCase { 0.4, EdgeMode::clamp }, BlurCase { 1.0, EdgeMode::transparent },
        BlurCase { 2.0, EdgeMode::clamp }, BlurCase { 3.3, EdgeMode::transparent }, BlurCase { 4.9, EdgeMode::clamp },
        BlurCase { 5.0, EdgeMode::transparent }, BlurCase { 7.5, EdgeMode::clamp },
        BlurCase { 12.0, EdgeMode::transparent }, BlurCase { 18.0, EdgeMode::clamp }));

TEST(GaussianBlur, clampedEdgesKeepAFlatPictureFlat_whileTransparentEdgesFadeIt)
{
    QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgba(200, 100, 50, 255));
    for (double radius : { 2.0, 9.0 }) {
        const QImage clamped = gaussianBlurred(flat, radius, EdgeMode::clamp);
        EXPECT_EQ(test::maxChannelDifference(clamped, flat), 0) << radius;
        const QImage faded = gaussianBlurred(flat, radius, EdgeMode::transparent);
        // A corner pixel keeps the Gaussian's mass right of and below its outer edges.
        const double kept = 0.5 * std::erfc(-0.5 / (radius * std::sqrt(2.0)));
        EXPECT_NEAR(test::channelAt(faded, 0, 0, 3), 255 * kept * kept, 3) << radius;
        EXPECT_GE(test::channelAt(faded, 20, 15, 3), radius < 5 ? 254 : 200) << radius;
        // Premultiplied colour never exceeds alpha.
        EXPECT_LE(test::channelAt(faded, 0, 0, 2), test::channelAt(faded, 0, 0, 3));
    }
}

TEST(GaussianBlur, tinyRadiusOrBadInput_leavesThePictureUntouched)
{
    const QImage picture = test::randomPicture(20, 10, 3);
    for (double radius : { 0.0, 0.04, -3.0, std::nan(""), double(INFINITY) }) {
        QImage copy = picture;
        gaussianBlur(copy, radius, EdgeMode::clamp);
        EXPECT_EQ(test::maxChannelDifference(copy, picture), 0) << radius;
    }
    QImage empty;
    gaussianBlur(empty, 4, EdgeMode::clamp);
    EXPECT_TRUE(empty.isNull());
}

TEST(GaussianBlur, thinAndSinglePixelPictures_blurWithoutLeavingTheirSize)
{
    for (const QSize size : { QSize(1, 1), QSize(1, 37), QSize(53, 1), QSize(17, 2) }) {
        const QImage picture = test::randomPicture(size.width(), size.height(), 5, true);
        for (double radius : { 1.5, 20.0 }) {
            const QImage blurred = gaussianBlurred(picture, radius, EdgeMode::clamp);
            ASSERT_EQ(blurred.size(), size);
            const QImage expected = referenceBlur(picture, radius, EdgeMode::clamp);
            EXPECT_LE(test::maxChannelDifference(blurred, expected), 4) << size.width() << "x" << size.height();
        }
    }
}

TEST(GaussianBlur, otherFormats_areConvertedAndBlurred)
{
    QImage rgb(30, 20, QImage::Format_RGB32);
    rgb.fill(Qt::black);
    rgb.setPixel(15, 10, qRgb(255, 255, 255));
    const QImage blurred = gaussianBlurred(rgb, 2.0, EdgeMode::clamp);
    EXPECT_EQ(blurred.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_GT(test::channelAt(blurred, 16, 10, 1), 0);
    EXPECT_LT(test::channelAt(blurred, 15, 10, 1), 255);
}

TEST(GaussianBlur, threadedAndSingleThreadedRuns_giveTheSamePixels)
{
    const QImage picture = test::randomPicture(300, 257, 9);
    setImagingThreadLimit(1);
    const QImage single = gaussianBlurred(picture, 6.0, EdgeMode::transparent);
    setImagingThreadLimit(0);
    const QImage threaded = gaussianBlurred(picture, 6.0, EdgeMode::transparent);
    EXPECT_EQ(test::maxChannelDifference(single, threaded), 0);
}

} // namespace
} // namespace velotrine
