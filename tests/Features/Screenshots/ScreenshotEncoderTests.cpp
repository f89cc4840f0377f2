#include "Core/Utilities/VelotrineError.h"
#include "Features/Screenshots/ScreenshotEncoder.h"
#include "Platform/Imaging/AvifStillDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <webp/decode.h>

namespace velotrine {
namespace screenshot_encoder_tests {

QImage gradientFixture()
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return image;
}

QString encodingError(
    const QImage& image, ScreenshotExportFormat format, const ScreenshotEncoder::AvifAvailability& avif = {})
{
    try {
        ScreenshotEncoder::encodedData(image, format, 0.85, avif);
    } catch (const VelotrineError& error) {
        return error.errorDescription();
    }
    return {};
}

TEST(ScreenshotEncoder, everyFormatAtEveryQualityDecodesAndPngIgnoresQuality)
{
    const QImage fixture = gradientFixture();
    const QByteArray pngAtDefault = ScreenshotEncoder::encodedData(fixture, ScreenshotExportFormat::png, 0.85);
    for (const ScreenshotExportFormat format : ScreenshotExportFormats::all()) {
        for (const double quality : { 0.0, 0.85, 1.5 }) {
            SCOPED_TRACE(ScreenshotExportFormats::label(format).toStdString() + " at " + std::to_string(quality));
            const QByteArray bytes = ScreenshotEncoder::encodedData(fixture, format, quality);
            ASSERT_FALSE(bytes.isEmpty());
            if (format == ScreenshotExportFormat::webp) {
                int width = 0;
                int height = 0;
                ASSERT_TRUE(WebPGetInfo(
                    reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height));
                EXPECT_EQ(QSize(width, height), fixture.size());
                continue;
            }
            QImage decoded;
            if (format != ScreenshotExportFormat::avif) {
                ASSERT_TRUE(decoded.loadFromData(bytes));
                EXPECT_EQ(decoded.size(), fixture.size());
            } else {
                QTemporaryDir scratch;
                QFile file(scratch.filePath(QStringLiteral("shot.avif")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
                file.close();
                const std::optional<QImage> avif = readAvifStill(file.fileName());
                ASSERT_TRUE(avif);
                EXPECT_EQ(avif->size(), fixture.size());
            }
            if (format == ScreenshotExportFormat::png) {
                EXPECT_EQ(bytes, pngAtDefault);
                EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied), fixture);
            }
        }
    }
}

TEST(ScreenshotEncoder, qualityIsClampedBeforeEachFormatTakesIt)
{
    EXPECT_EQ(ScreenshotEncoder::jpegQuality(0), 1);
    EXPECT_EQ(ScreenshotEncoder::jpegQuality(0.85), 85);
    EXPECT_EQ(ScreenshotEncoder::jpegQuality(1.5), 100);
    EXPECT_FLOAT_EQ(ScreenshotEncoder::webpFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(ScreenshotEncoder::webpFactor(1.5), 100.0f);
}

TEST(ScreenshotEncoder, translucentPixelsReachWebPStraight)
{
    QImage half(8, 8, QImage::Format_ARGB32);
    half.fill(qRgba(255, 0, 0, 128));
    const QByteArray bytes = ScreenshotEncoder::encodedData(
        half.convertToFormat(QImage::Format_ARGB32_Premultiplied), ScreenshotExportFormat::webp, 1.0);
    int width = 0;
    int height = 0;
    uint8_t* rgba
        = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height);
    ASSERT_TRUE(rgba);
    EXPECT_GT(rgba[0], 240) << "red is not darkened by the alpha";
    EXPECT_NEAR(rgba[3], 128, 4);
    WebPFree(rgba);
}

TEST(ScreenshotEncoder, failuresCarryTheirMessages)
{
    EXPECT_EQ(encodingError(QImage(), ScreenshotExportFormat::png),
        QStringLiteral("Export failed: Could not prepare the screenshot."));
    EXPECT_EQ(encodingError(gradientFixture(), ScreenshotExportFormat::avif, [] { return false; }),
        QStringLiteral("Export failed: AVIF encoding is unavailable on this computer."));
    QImage tooWide(ScreenshotEncoder::kLargestWebPSide + 1, 2, QImage::Format_ARGB32_Premultiplied);
    tooWide.fill(Qt::white);
    EXPECT_EQ(encodingError(tooWide, ScreenshotExportFormat::webp),
        QStringLiteral("Export failed: Could not encode the WebP screenshot."));
}

TEST(ScreenshotExportFormat, rawValuesAreExactAndJpegAcceptsJpg)
{
    EXPECT_EQ(ScreenshotExportFormats::fromRawValue(QStringLiteral("jpeg")), ScreenshotExportFormat::jpeg);
    EXPECT_EQ(ScreenshotExportFormats::fromRawValue(QStringLiteral("PNG")), std::nullopt);
    EXPECT_EQ(ScreenshotExportFormats::fromRawValue(QStringLiteral("jpg")), std::nullopt);
    const SavePanelFileType jpeg = ScreenshotExportFormats::fileType(ScreenshotExportFormat::jpeg);
    EXPECT_EQ(jpeg.preferredSuffix, QStringLiteral("jpeg"));
    EXPECT_EQ(jpeg.suffixes, (QStringList { QStringLiteral("jpeg"), QStringLiteral("jpg") }));
    EXPECT_EQ(ScreenshotExportFormats::label(ScreenshotExportFormat::webp), QStringLiteral("WebP"));
}

} // namespace screenshot_encoder_tests
} // namespace velotrine
