#pragma once

#include "Platform/Imaging/ImageFileFormat.h"

#include <QImage>
#include <QString>

namespace velotrine {

// Still-image encoders of the export. Each writes the file atomically and throws
// VelotrineError::exportFailed with the user-facing message on failure. Any thread;
// the image is not changed.
//
// - png: QImageWriter at its default compression (PNG is lossless, so a "quality" means
//   nothing there; Qt would read quality 100 as "no compression").
// - jpg: QImageWriter at quality 92.
// - avif: libavif with the first AV1 encoder it offers (aom here), 8-bit 4:2:0 in sRGB.
//   libavif 0.11 has no quality field; the quality 0.86 becomes one fixed quantizer for
//   colour and alpha, min = max = round((1 - 0.86) * 63) = 9 of AV1's 0 (best) to 63,
//   which is how later libavif versions map their quality 86. Encoder speed 6.
// - webp: libwebp WebPEncodeBGRA at quality 86 from unpremultiplied BGRA pixels.
// - gif: one frame through the GIF animation writer, not looping.
void writeStillImage(const QImage& image, const QString& path, ImageFileFormat format);

// The quality factors of the formats above, 0 to 1.
inline constexpr double kJpegStillQuality = 0.92;
inline constexpr double kAvifStillQuality = 0.86;
inline constexpr float kWebPStillQuality = 86.0f;

// A 4-bytes-per-pixel copy of `image` with unpremultiplied alpha, blue-green-red-alpha in
// memory and rows of exactly 4 * width bytes, as libwebp wants it. A fully transparent
// image gives zeroed pixels.
QImage straightBgraPixels(const QImage& image);

} // namespace velotrine
