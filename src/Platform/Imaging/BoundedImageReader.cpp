#include "Platform/Imaging/BoundedImageReader.h"

#include "Core/Media/SVGInlineSanitizer.h"
#include "Core/Utilities/PaintPathReads.h"

#include <QBuffer>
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
// A drawing larger than this is not read.
constexpr qint64 kLargestDrawingBytes = 64 * 1024 * 1024;

std::optional<QImage> decodedImage(QIODevice& device, const QByteArray& format, int maximumEdge)
{
    QImageReader reader(&device, format);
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

// An SVG file names other files and addresses to draw (pictures, style sheets), which the
// SVG reader would open: only what passes the allow-list is drawn, so a received file cannot
// draw the recipient's own pictures. A compressed drawing is not read.
std::optional<QImage> drawingImage(QIODevice& device, const QByteArray& format, int maximumEdge)
{
    if (format != "svg")
        return std::nullopt;
    const QByteArray bytes = device.read(kLargestDrawingBytes + 1);
    if (bytes.size() > kLargestDrawingBytes)
        return std::nullopt;
    std::optional<QByteArray> document = SVGInlineSanitizer::sanitizedDocument(QString::fromUtf8(bytes));
    if (!document)
        return std::nullopt;
    QBuffer cleaned(&*document);
    if (!cleaned.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decodedImage(cleaned, "svg", maximumEdge);
}

} // namespace

std::optional<QImage> readBoundedImage(QIODevice& device, int maximumEdge)
{
    const QByteArray format = QImageReader::imageFormat(&device);
    if (format == "svg" || format == "svgz")
        return drawingImage(device, format, maximumEdge);
    return decodedImage(device, format, maximumEdge);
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
