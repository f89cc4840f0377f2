#include "Features/Screenshots/ScreenshotEncoder.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/AvifStillEncoder.h"
#include "Platform/Imaging/StillImageWriter.h"
#include "Platform/Imaging/WebPHandles.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

[[noreturn]] void failScreenshotEncoding(const char* message)
{
    throw VelotrineError::exportFailed(QString::fromUtf8(message));
}

QByteArray qtEncodedScreenshot(const QImage& image, const char* format, std::optional<int> quality, const char* failure)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality)
        writer.setQuality(*quality);
    // JPEG has no alpha: a translucent pixel is written over nothing, as the platform does.
    if (!writer.write(image) || bytes.isEmpty())
        failScreenshotEncoding(failure);
    return bytes;
}

QByteArray webpScreenshot(const QImage& image, double quality)
{
    constexpr const char* kFailure = "Could not encode the WebP screenshot.";
    if (image.width() > ScreenshotEncoder::kLargestWebPSide || image.height() > ScreenshotEncoder::kLargestWebPSide)
        failScreenshotEncoding(kFailure);
    const QImage pixels = straightBgraPixels(image);
    if (pixels.isNull())
        failScreenshotEncoding(kFailure);
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeBGRA(pixels.constBits(), pixels.width(), pixels.height(), pixels.width() * 4,
        ScreenshotEncoder::webpFactor(quality), &output);
    const webp::Bytes owned(output);
    if (size == 0 || !owned)
        failScreenshotEncoding(kFailure);
    return QByteArray(reinterpret_cast<const char*>(owned.get()), qsizetype(size));
}

QByteArray avifScreenshot(const QImage& image, double quality, const ScreenshotEncoder::AvifAvailability& available)
{
    if (!(available ? available() : avifEncoderAvailable()))
        failScreenshotEncoding("AVIF encoding is unavailable on this computer.");
    try {
        return encodeAvifStill(image, quality);
    } catch (const VelotrineError&) {
        failScreenshotEncoding("Could not encode the AVIF screenshot.");
    }
}

} // namespace

double ScreenshotEncoder::clampedQuality(double quality)
{
    if (std::isnan(quality))
        return 1.0;
    return std::clamp(quality, 0.01, 1.0);
}

int ScreenshotEncoder::jpegQuality(double quality) { return qRound(clampedQuality(quality) * 100); }

float ScreenshotEncoder::webpFactor(double quality) { return float(clampedQuality(quality) * 100); }

QByteArray ScreenshotEncoder::encodedData(
    const QImage& image, ScreenshotExportFormat format, double quality, const AvifAvailability& avifAvailable)
{
    if (image.isNull())
        failScreenshotEncoding("Could not prepare the screenshot.");
    switch (format) {
    case ScreenshotExportFormat::png:
        return qtEncodedScreenshot(image, "png", std::nullopt, "Could not encode the PNG screenshot.");
    case ScreenshotExportFormat::jpeg:
        return qtEncodedScreenshot(image, "jpeg", jpegQuality(quality), "Could not encode the JPEG screenshot.");
    case ScreenshotExportFormat::webp:
        return webpScreenshot(image, quality);
    case ScreenshotExportFormat::avif:
        return avifScreenshot(image, quality, avifAvailable);
    }
    failScreenshotEncoding("Could not prepare the screenshot.");
}

} // namespace velotrine
