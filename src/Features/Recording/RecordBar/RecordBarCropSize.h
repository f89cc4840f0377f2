#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>

// The typed crop size of the area panel and its scaled picture, as pure functions.
namespace velotrine::RecordBarCropSize {

inline constexpr std::int64_t kMinimumSide = 32;
// The box the aspect preview lays out in.
inline constexpr QSizeF kPreviewBox { 188, 108 };

// Spaces and tabs trimmed, then an optional sign and decimal digits within the 64-bit
// range; anything else, and a negative number, reads as 0.
std::int64_t parse(const QString& text);
// The two numbers over their greatest common divisor, "16:9".
QString aspectLabel(std::int64_t width, std::int64_t height);
// "Min 32×32 px" below the minimum, else "1280×720 · 16:9".
QString sizeLine(std::int64_t width, std::int64_t height);
// The preview's label: "—" below the minimum, else "1280×720".
QString previewLabel(std::int64_t width, std::int64_t height);
bool isPlaceable(std::int64_t width, std::int64_t height);

// The display's rectangle in the preview box and the crop's, both as sizes (each is
// centred in the view).
struct PreviewGeometry {
    QSizeF display;
    QSizeF crop;
};
PreviewGeometry previewGeometry(std::int64_t width, std::int64_t height, int displayWidth, int displayHeight);

} // namespace velotrine::RecordBarCropSize
