#pragma once

#include "Features/Screenshots/ScreenshotExportFormat.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace velotrine {

// The bytes of a screenshot file. Any thread. Every failure throws
// VelotrineError::exportFailed:
//   "Could not prepare the screenshot." (a null image),
//   "Could not encode the PNG screenshot." / "… JPEG …" / "… WebP …" (no data, or a side
//   beyond libwebp's 16383), "AVIF encoding is unavailable on this computer." (no AV1
//   encoder) and "Could not encode the AVIF screenshot.".
// The quality is clamped to 0.01…1 and means nothing for PNG. JPEG takes round(q × 100);
// WebP is lossy at the factor q × 100 from straight (unpremultiplied) pixels.
class ScreenshotEncoder {
public:
    // Whether libavif can encode here; tests replace it.
    using AvifAvailability = std::function<bool()>;

    static constexpr int kLargestWebPSide = 16383;

    static QByteArray encodedData(
        const QImage& image, ScreenshotExportFormat format, double quality, const AvifAvailability& avifAvailable = {});

    // The clamp every format applies first.
    static double clampedQuality(double quality);
    static int jpegQuality(double quality);
    static float webpFactor(double quality);
};

} // namespace velotrine
