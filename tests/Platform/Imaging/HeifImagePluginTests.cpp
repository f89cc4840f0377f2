#include "Platform/Imaging/BoundedImageReader.h"

#include "Core/Media/MediaImportProbe.h"
#include "Support/FakeMediaProbe.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A picture whose four quarters differ, so a turned or mirrored decode shows.
QImage quarters()
{
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(QColor(220, 30, 30));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
            if (x >= 48 || y >= 32)
                image.setPixelColor(x, y, x >= 48 && y >= 32 ? QColor(30, 30, 220) : QColor(30, 200, 60));
    return image;
}

bool closeTo(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 40;
}

TEST(HeifImagePlugin, aHeicPictureReadsWithItsTrueSizeAndPixelsWhereverAPngDoes)
{
    const QString encoder = QStandardPaths::findExecutable(QStringLiteral("heif-enc"));
    if (encoder.isEmpty())
        VELOTRINE_SKIP_WITHOUT("heif-enc (libheif-examples) is not installed");
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(quarters().save(png));
    const QString heic = dir.filePath(QStringLiteral("photo.heic"));
    ASSERT_EQ(
        QProcess::execute(encoder, { QStringLiteral("-q"), QStringLiteral("95"), QStringLiteral("-o"), heic, png }), 0);

    // The import measures it without decoding, as it does a PNG.
    const test::FakeMediaProbe probe;
    const MediaImportService::MediaMeasurement measured
        = MediaImportService::probe(heic, MediaImportService::Kind::image, probe);
    EXPECT_EQ(measured.width, 96);
    EXPECT_EQ(measured.height, 64);

    // Every still reader of the program decodes it, named by its suffix or not.
    const QString unnamed = dir.filePath(QStringLiteral("photo"));
    ASSERT_TRUE(QFile::copy(heic, unnamed));
    for (const QString& path : { heic, unnamed }) {
        const std::optional<QImage> read = readBoundedImageFile(path);
        ASSERT_TRUE(read.has_value()) << path.toStdString();
        EXPECT_EQ(read->size(), QSize(96, 64));
        EXPECT_EQ(read->format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(closeTo(read->pixelColor(10, 10), QColor(220, 30, 30)))
            << read->pixelColor(10, 10).name().toStdString();
        EXPECT_TRUE(closeTo(read->pixelColor(80, 10), QColor(30, 200, 60)));
        EXPECT_TRUE(closeTo(read->pixelColor(80, 50), QColor(30, 30, 220)));
    }
    const std::optional<QImage> small = readBoundedImageFile(heic, 256 * 1024 * 1024, 48);
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(small->size(), QSize(48, 32));

    // A damaged file is refused as a damaged PNG is: nothing, never a crash.
    QFile whole(heic);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    for (const qsizetype kept : { qsizetype(12), bytes.size() / 3, bytes.size() - 200 }) {
        const QString cut = dir.filePath(QStringLiteral("cut-%1.heic").arg(kept));
        test::writeFileBytes(cut, bytes.left(kept));
        EXPECT_FALSE(readBoundedImageFile(cut).has_value()) << kept;
    }
}

} // namespace
} // namespace velotrine
