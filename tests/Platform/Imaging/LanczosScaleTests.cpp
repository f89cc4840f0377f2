#include "FilterTestSupport.h"
#include "Platform/Imaging/LanczosScale.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(LanczosScale, flatColourStaysExact_premultipliedOrOpaque)
{
    for (QRgb colour : { qRgb(12, 200, 99), qPremultiply(qRgba(200, 100, 50, 77)) }) {
        QImage image(97, 61, QImage::Format_ARGB32_Premultiplied);
        image.fill(colour);
        for (const QSize size : { QSize(40, 30), QSize(150, 90) }) {
            const QImage scaled = lanczosScaled(image, size);
            ASSERT_EQ(scaled.size(), size);
            QImage expected(size, QImage::Format_ARGB32_Premultiplied);
            expected.fill(colour);
            EXPECT_EQ(test::maxChannelDifference(scaled, expected), 0);
        }
    }
}

TEST(LanczosScale, halvingARamp_samplesItAtTheNewPixelCentres)
{
    QImage image(200, 20, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, qRgb(x + 20, 100, 100));
    const QImage scaled = lanczosScaled(image, QSize(100, 10));
    for (int x : { 10, 50, 90 }) // away from the ends, where the ramp is clamped
        EXPECT_NEAR(qRed(scaled.pixel(x, 5)), 2 * x + 0.5 + 20, 1.5) << x;
}

TEST(LanczosScale, ringingAtAHardAlphaEdge_neverLeavesColourAboveAlpha)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    const QImage scaled = lanczosScaled(image, QSize(23, 23));
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 23; ++x) {
            const QRgb p = reinterpret_cast<const QRgb*>(scaled.constScanLine(y))[x];
            EXPECT_LE(qRed(p), qAlpha(p));
        }
}

TEST(LanczosScale, platformForm_givesScaleForHeightAndAspectForWidth)
{
    const QImage image = test::randomPicture(1920, 1080, 2, true);
    EXPECT_EQ(lanczosScaled(image, 0.5, 1.0).size(), QSize(960, 540));
    EXPECT_EQ(lanczosScaled(image, 1069.0 / 1080, (1900.0 / 1920) / (1069.0 / 1080)).size(), QSize(1900, 1069));
    EXPECT_TRUE(lanczosScaled(image, 0, 1).isNull());
    EXPECT_TRUE(lanczosScaled(QImage(), QSize(10, 10)).isNull());
    EXPECT_EQ(lanczosScaled(image, 0.0001, 1).size(), QSize(1, 1));
}

} // namespace
} // namespace velotrine
