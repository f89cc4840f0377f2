#include "Platform/Imaging/BoundedImageReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace velotrine {

namespace {

constexpr int kAllocationLimitMiB = 64;
constexpr int kLargestSide = 16384;

} // namespace

std::optional<QImage> readBoundedImage(QIODevice& device)
{
    QImageReader reader(&device);
    reader.setAllocationLimit(kAllocationLimitMiB);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestSide || size.height() > kLargestSide))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> readBoundedImageFile(const QString& path, qint64 maximumFileBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readBoundedImage(file);
}

} // namespace velotrine
