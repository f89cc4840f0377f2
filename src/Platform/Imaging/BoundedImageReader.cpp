#include "Platform/Imaging/BoundedImageReader.h"

#include "Core/Utilities/PaintPathReads.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtPlugin>

#include <algorithm>
#include <cmath>

// Every binary that reads pictures through this layer reads HEIC and HEIF too.
Q_IMPORT_PLUGIN(HeifImagePlugin)

namespace velotrine {

namespace {

constexpr int kAllocationLimitMiB = 64;

} // namespace

std::optional<QImage> readBoundedImage(QIODevice& device, int maximumEdge)
{
    QImageReader reader(&device);
    reader.setAllocationLimit(kAllocationLimitMiB);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide))
        return std::nullopt;
    if (maximumEdge > 0 && size.isValid() && std::max(size.width(), size.height()) > maximumEdge) {
        const double s = double(maximumEdge) / std::max(size.width(), size.height());
        reader.setScaledSize(
            QSize(std::max(1, int(std::lround(size.width() * s))), std::max(1, int(std::lround(size.height() * s)))));
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return std::nullopt;
    return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<QImage> readBoundedImageFile(const QString& path, qint64 maximumFileBytes, int maximumEdge)
{
    PaintPathReads::noteBlockingRead();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readBoundedImage(file, maximumEdge);
}

} // namespace velotrine
