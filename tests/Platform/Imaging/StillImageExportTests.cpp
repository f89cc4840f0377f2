#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/AvifStillEncoder.h"
#include "Platform/Imaging/ImageSequenceExportService.h"
#include "Platform/Imaging/ImageSignature.h"
#include "Platform/Imaging/ImagingTestSupport.h"
#include "Platform/Imaging/StillImageWriter.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <avif/avif.h>
#include <webp/decode.h>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QImage testPicture()
{
    QImage image(96, 54, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    painter.fillRect(QRect(10, 10, 30, 20), QColor(240, 200, 20));
    return image;
}

QSize avifSize(const QByteArray& bytes)
{
    avifDecoder* decoder = avifDecoderCreate();
    avifImage* image = avifImageCreateEmpty();
    QSize size;
    if (avifDecoderReadMemory(decoder, image, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()))
        == AVIF_RESULT_OK)
        size = QSize(int(image->width), int(image->height));
    avifImageDestroy(image);
    avifDecoderDestroy(decoder);
    return size;
}

VelotrineError caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VelotrineError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return VelotrineError::exportFailed({});
}

TEST(StillImageExport, everyStillFormat_writesAFileThatPassesItsSignatureAndDecodes)
{
    QTemporaryDir dir;
    for (const ImageFileFormat format :
        { ImageFileFormat::png, ImageFileFormat::jpg, ImageFileFormat::avif, ImageFileFormat::webp }) {
        SCOPED_TRACE(imageFileExtension(format).toStdString());
        const QString path = dir.filePath("still." + imageFileExtension(format));
        ImageSequenceExportService::writeStill(testPicture(), path, format);
        EXPECT_NO_THROW(validateImageExport(path, format));
        const QByteArray bytes = test::readAll(path);
        for (const ImageFileFormat other :
            { ImageFileFormat::png, ImageFileFormat::jpg, ImageFileFormat::avif, ImageFileFormat::webp })
            EXPECT_EQ(hasImageSignature(bytes, other), other == format);
        QSize decoded;
        if (format == ImageFileFormat::avif) {
            decoded = avifSize(bytes);
        } else if (format == ImageFileFormat::webp) {
            int width = 0, height = 0;
            if (WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height))
                decoded = QSize(width, height);
        } else {
            decoded = QImage::fromData(bytes).size();
        }
        EXPECT_EQ(decoded, QSize(96, 54));
    }
}

TEST(StillImageExport, jpeg_usesQuality92AndPngStaysLossless)
{
    QTemporaryDir dir;
    const QImage picture = testPicture();
    ImageSequenceExportService::writeStill(picture, dir.filePath("a.png"), ImageFileFormat::png);
    EXPECT_EQ(QImage(dir.filePath("a.png")).convertToFormat(QImage::Format_ARGB32_Premultiplied), picture);

    ImageSequenceExportService::writeStill(picture, dir.filePath("a.jpg"), ImageFileFormat::jpg);
    QImageReader reader(dir.filePath("a.jpg"));
    const QImage jpeg = reader.read();
    const QColor yellow = jpeg.pixelColor(20, 20);
    EXPECT_NEAR(yellow.red(), 240, 8);
    EXPECT_NEAR(yellow.green(), 200, 8);
    EXPECT_NEAR(yellow.blue(), 20, 10);
}

TEST(StillImageExport, avif_quantizerFollowsTheQuality)
{
    EXPECT_EQ(avifQuantizerForQuality(0.86), 9);
    EXPECT_EQ(avifQuantizerForQuality(1.0), 0);
    EXPECT_EQ(avifQuantizerForQuality(0.0), 63);
    EXPECT_EQ(avifQuantizerForQuality(7.0), 0);
}

TEST(StillImageExport, webp_keepsTheColourOfHalfTransparentPixels)
{
    // WebP stores straight alpha: a premultiplied buffer would come back darkened.
    QTemporaryDir dir;
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 100, 50, 128));
    const QString path = dir.filePath("half.webp");
    ImageSequenceExportService::writeStill(image, path, ImageFileFormat::webp);
    const QByteArray bytes = test::readAll(path);
    int width = 0, height = 0;
    uint8_t* bgra
        = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height);
    ASSERT_NE(bgra, nullptr);
    const uint8_t* pixel = bgra + (16 * width + 16) * 4;
    EXPECT_NEAR(pixel[2], 200, 8);
    EXPECT_NEAR(pixel[1], 100, 8);
    EXPECT_NEAR(pixel[0], 50, 8);
    EXPECT_NEAR(pixel[3], 128, 2);
    WebPFree(bgra);
}

TEST(StillImageExport, webp_ofAFullyTransparentImage_decodesToZeroes)
{
    QTemporaryDir dir;
    QImage image(16, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QString path = dir.filePath("clear.webp");
    ImageSequenceExportService::writeStill(image, path, ImageFileFormat::webp);
    const QByteArray bytes = test::readAll(path);
    int width = 0, height = 0;
    uint8_t* bgra
        = WebPDecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), &width, &height);
    ASSERT_NE(bgra, nullptr);
    EXPECT_EQ(
        QByteArray(reinterpret_cast<const char*>(bgra), width * height * 4), QByteArray(width * height * 4, '\0'));
    WebPFree(bgra);
}

TEST(StillImageExport, validation_deletesAFileOfTheWrongFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("still.jpg");
    ImageSequenceExportService::writeStill(testPicture(), path, ImageFileFormat::png);
    EXPECT_EQ(caught([&] { validateImageExport(path, ImageFileFormat::jpg); }),
        VelotrineError::exportFailed("The encoded file did not match the selected JPG format."));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(StillImageExport, publishing_checksBeforeTheRenameSoAMismatchKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString destination = dir.filePath("still.jpg");
    test::writeFileBytes(destination, "previous");
    const QString staged = stagedImageExportPath(destination);
    EXPECT_EQ(QFileInfo(staged).absolutePath(), QFileInfo(destination).absolutePath());
    EXPECT_NE(staged, destination);

    ImageSequenceExportService::writeStill(testPicture(), staged, ImageFileFormat::png);
    EXPECT_EQ(caught([&] { publishImageExport(staged, destination, ImageFileFormat::jpg); }),
        VelotrineError::exportFailed("The encoded file did not match the selected JPG format."));
    EXPECT_EQ(test::readAll(destination), "previous");
    EXPECT_FALSE(QFile::exists(staged));

    ImageSequenceExportService::writeStill(testPicture(), staged, ImageFileFormat::jpg);
    publishImageExport(staged, destination, ImageFileFormat::jpg);
    EXPECT_TRUE(hasImageSignature(test::readAll(destination), ImageFileFormat::jpg));
    EXPECT_FALSE(QFile::exists(staged));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "still.jpg" });
}

TEST(StillImageExport, signatures_refuseShortAndForeignFiles)
{
    struct Case {
        QByteArray bytes;
        ImageFileFormat format;
        bool matches;
    };
    const Case cases[] = {
        { QByteArray("\xff\xd8", 2), ImageFileFormat::jpg, false },
        { QByteArray("\xff\xd8\xff", 3), ImageFileFormat::jpg, true },
        { QByteArray("GIF89a"), ImageFileFormat::gif, true },
        { QByteArray("GIF7"), ImageFileFormat::gif, false },
        { QByteArray("RIFF\0\0\0\0WEBP", 12), ImageFileFormat::webp, true },
        { QByteArray("RIFF\0\0\0\0WAVE", 12), ImageFileFormat::webp, false },
        { QByteArray("\0\0\0\x1c"
                     "ftypavif",
              12),
            ImageFileFormat::avif, true },
        { QByteArray("\0\0\0\x1c"
                     "ftypheic",
              12),
            ImageFileFormat::avif, false },
        { QByteArray("\x89PNG\r\n\x1a", 7), ImageFileFormat::png, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasImageSignature(c.bytes, c.format), c.matches) << c.bytes.toHex().toStdString();

    QTemporaryDir dir;
    const QString path = dir.filePath("short.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xff\xd8", 2);
    file.close();
    EXPECT_EQ(caught([&] { validateImageExport(path, ImageFileFormat::jpg); }).payload(),
        "The encoded file did not match the selected JPG format.");
    EXPECT_FALSE(QFile::exists(path));
}

TEST(StillImageExport, stillExport_grabsTheHeldTimeCropsAndReportsProgress)
{
    QTemporaryDir dir;
    test::FakeFrameSource source(10, QSize(200, 100));
    QImage frame(200, 100, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter(&frame).fillRect(QRect(100, 50, 100, 50), Qt::red);
    source.frameImage = frame;

    ImageSequenceRequest request;
    request.destination = dir.filePath("crop.png");
    request.format = ImageFileFormat::png;
    request.timeRange = ImageSequenceSpan { 2, 4 };
    request.stillFrameTimeSeconds = 1; // before the range: the start is used
    request.outputCrop = QRectF(50, 25, 50, 25); // the red quarter of a 100 x 50 canvas
    request.canvasSize = QSizeF(100, 50);
    std::vector<double> progress;
    QSize previewSize;
    ImageSequenceExportService::exportFrames(source, request,
        { [&](double p) { progress.push_back(p); }, [&](const QImage& i) { previewSize = i.size(); } });

    EXPECT_EQ(source.times(), std::vector<double> { 2 });
    EXPECT_EQ(progress, (std::vector<double> { 0.04, 0.72, 1.0 }));
    EXPECT_EQ(previewSize, QSize(100, 50));
    const QImage written(request.destination);
    EXPECT_EQ(written.size(), QSize(100, 50));
    EXPECT_EQ(written.pixelColor(50, 25), QColor(Qt::red));

    // After the range: the end minus a millisecond; a webp still is a still too.
    test::FakeFrameSource late(10);
    request.destination = dir.filePath("late.webp");
    request.format = ImageFileFormat::webp;
    request.stillImage = true;
    request.stillFrameTimeSeconds = 9;
    request.outputCrop.reset();
    ImageSequenceExportService::exportFrames(late, request, {});
    EXPECT_EQ(late.times(), std::vector<double> { 3.999 });
    EXPECT_NO_THROW(validateImageExport(request.destination, ImageFileFormat::webp));
}

TEST(StillImageExport, stillExport_cancelledBeforeTheGrab_writesNothing)
{
    QTemporaryDir dir;
    test::FakeFrameSource source(10);
    std::stop_source stop;
    stop.request_stop();
    ImageSequenceRequest request;
    request.destination = dir.filePath("still.png");
    EXPECT_EQ(caught([&] { ImageSequenceExportService::exportFrames(source, request, {}, stop.get_token()); }).kind(),
        VelotrineError::Kind::cancelled);
    EXPECT_TRUE(source.times().empty());
    EXPECT_FALSE(QFile::exists(request.destination));
}

TEST(StillImageExport, cropImage_scalesToPixelsAndRefusesSlivers)
{
    const QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    const QSizeF canvas(200, 100);
    struct Case {
        QRectF rect;
        std::optional<QRect> expected;
    };
    const Case cases[] = {
        { QRectF(10, 10, 50, 25), QRect(20, 20, 100, 50) },
        { QRectF(10.2, 10.2, 50, 25), QRect(20, 20, 101, 51) }, // widened outward to whole pixels
        { QRectF(10, 10, 0.5, 40), std::nullopt }, // one pixel wide after scaling
        { QRectF(150, 50, 100, 100), QRect(300, 100, 100, 100) }, // clipped to the image
        { QRectF(300, 300, 10, 10), std::nullopt }, // outside the image
    };
    for (const Case& c : cases) {
        const auto cropped = ImageSequenceExportService::cropImage(image, c.rect, canvas);
        ASSERT_EQ(cropped.has_value(), c.expected.has_value());
        if (cropped) {
            EXPECT_EQ(cropped->size(), c.expected->size());
        }
    }
    // A canvas side below 1 counts as 1.
    EXPECT_EQ(
        ImageSequenceExportService::cropImage(image, QRectF(0, 0, 0.5, 0.5), QSizeF(0, 0))->size(), QSize(200, 100));
}

// Noise does not compress, so every format's file is larger than the free space below.
QImage noisePicture()
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image;
}

TEST(StillImageExport, aFullDiskFailsAsDiskFullAndKeepsThePreviousStill)
{
    const QImage image = noisePicture();
    for (const ImageFileFormat format : { ImageFileFormat::png, ImageFileFormat::jpg, ImageFileFormat::webp }) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("still"));
        test::writeFileBytes(path, "previous");
        for (const qint64 freeBytes : { 0, 4 * 1024, 8 * 1024 }) {
            SCOPED_TRACE(QStringLiteral("%1 with %2 bytes free").arg(int(format)).arg(freeBytes).toStdString());
            const test::ScopedDiskFreeBytes disk(freeBytes);
            try {
                writeStillImage(image, path, format);
                ADD_FAILURE() << "a write on a full disk succeeded";
            } catch (const VelotrineError& error) {
                EXPECT_EQ(error.kind(), VelotrineError::Kind::diskFull) << error.errorDescription().toStdString();
            }
            EXPECT_EQ(test::readFileBytes(path), "previous");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
        }
        writeStillImage(image, path, format);
        EXPECT_GT(test::readFileBytes(path).size(), 8 * 1024);
    }
}

} // namespace
} // namespace velotrine
