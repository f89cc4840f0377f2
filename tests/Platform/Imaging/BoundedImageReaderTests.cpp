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

} // namespace
} // namespace velotrine
