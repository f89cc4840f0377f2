#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace velotrine {

// Decodes the first picture of an AVIF file with libavif into premultiplied ARGB32, for
// previews (Qt has no AVIF reader here). Refuses files over `maximumFileBytes` and pictures
// longer than kLargestPictureSide on a side; nothing when the file does not decode. Any thread.
std::optional<QImage> readAvifStill(const QString& path, qint64 maximumFileBytes = 256 * 1024 * 1024);

} // namespace velotrine
