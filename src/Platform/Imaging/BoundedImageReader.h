#pragma once

#include <QIODevice>
#include <QImage>
#include <QString>

#include <optional>

namespace velotrine {

// The longest side of a picture from outside that any still reader decodes.
inline constexpr int kLargestPictureSide = 16384;

// Pictures from outside (project files, captured cursor sprites, still media) decoded with
// bounds: at most 64 MiB of decoded pixels (QImageReader's allocation limit) and kLargestPictureSide pixels
// on a side. Files must be regular files of at most `maximumFileBytes`. The result is
// Format_ARGB32_Premultiplied, turned upright by the file's orientation; nothing when the
// picture is refused or does not decode. A `maximumEdge` above 0 decodes a larger picture at
// that long edge (a JPEG scales while decoding, so a large photo is never held at full size).
// Any thread.
std::optional<QImage> readBoundedImage(QIODevice& device, int maximumEdge = 0);
std::optional<QImage> readBoundedImageFile(
    const QString& path, qint64 maximumFileBytes = 256 * 1024 * 1024, int maximumEdge = 0);

} // namespace velotrine
