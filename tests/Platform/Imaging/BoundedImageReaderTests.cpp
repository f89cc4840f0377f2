#include "Platform/Imaging/BoundedImageReader.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(BoundedImageReader, readsPicturesAndRefusesWhatIsNotAPlainBoundedFile)
{
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    ASSERT_TRUE(picture.save(png));

    const std::optional<QImage> read = readBoundedImageFile(png);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), QSize(30, 20));
    EXPECT_EQ(read->format(), QImage::Format_ARGB32_Premultiplied);

    EXPECT_FALSE(readBoundedImageFile(png, 10).has_value()); // larger than allowed
    EXPECT_FALSE(readBoundedImageFile(dir.path()).has_value()); // a folder
    EXPECT_FALSE(readBoundedImageFile(dir.filePath(QStringLiteral("none.png"))).has_value());

    // A header that claims a picture far beyond the limits is refused before decoding.
    QByteArray huge;
    {
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    }
    huge[16] = 0x00; // width 0x00FFFFFF in the IHDR chunk
    huge[17] = char(0xFF);
    huge[18] = char(0xFF);
    huge[19] = char(0xFF);
    QBuffer device(&huge);
    device.open(QIODevice::ReadOnly);
    EXPECT_FALSE(readBoundedImage(device).has_value());
}

// An SVG draws a picture it names only when the picture is in its own text: a path, a file:
// URL, a path out of its package or a web address draws nothing, whoever reads the drawing.
TEST(BoundedImageReader, anSVGDrawsOnlyThePicturesItHolds)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Movie.zephyrcut/Media"));
    QDir(dir.path()).mkpath(QStringLiteral("Pictures"));
    const QString secret = dir.filePath(QStringLiteral("Pictures/secret.png"));
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(secret));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    struct Reference {
        QString href;
        bool draws;
    };
    const Reference references[] = {
        { secret, false },
        { QStringLiteral("file://") + secret, false },
        { QStringLiteral("../../Pictures/secret.png"), false },
        { QStringLiteral("http://127.0.0.1:9/secret.png"), false },
        { QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()), true },
    };
    const QString drawing = dir.filePath(QStringLiteral("Movie.zephyrcut/Media/drawing.svg"));
    // The SVG reader draws a picture of xlink:href (SVG 1.1).
    for (const Reference& reference : references) {
        QFile file(drawing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "width=\"20\" height=\"20\"><rect width=\"20\" height=\"20\" fill=\"#0000ff\"/><image "
                   "xlink:href=\""
            + reference.href.toUtf8() + "\" x=\"0\" y=\"0\" width=\"20\" height=\"20\"/></svg>");
        file.close();
        const std::optional<QImage> read = readBoundedImageFile(drawing);
        ASSERT_TRUE(read.has_value()) << reference.href.toStdString();
        EXPECT_EQ(read->size(), QSize(20, 20));
        const QColor centre = read->pixelColor(10, 10);
        EXPECT_EQ(centre, reference.draws ? QColor(Qt::red) : QColor(Qt::blue))
            << reference.href.left(60).toStdString();
    }
}

} // namespace
} // namespace velotrine
