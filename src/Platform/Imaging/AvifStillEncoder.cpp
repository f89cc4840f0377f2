#include "Platform/Imaging/AvifStillEncoder.h"

#include "Core/Utilities/VelotrineError.h"

#include <QLoggingCategory>
#include <QThread>

#include <avif/avif.h>

#include <algorithm>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcAvif, "com.quillhaven.Velotrine.Imaging.AVIF")

namespace velotrine {

namespace {

struct AvifImageDeleter {
    void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct AvifEncoderDeleter {
    void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};

class AvifOutput {
public:
    AvifOutput() = default;
    ~AvifOutput() { avifRWDataFree(&m_data); }
    AvifOutput(const AvifOutput&) = delete;
    AvifOutput& operator=(const AvifOutput&) = delete;
    avifRWData* get() { return &m_data; }

private:
    avifRWData m_data = AVIF_DATA_EMPTY;
};

constexpr int kEncoderSpeed = 6;

// An opaque image is written without an alpha plane.
bool isOpaque(const QImage& pixels)
{
    if (!pixels.hasAlphaChannel())
        return true;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qAlpha(row[x]) != 255)
                return false;
    }
    return true;
}

[[noreturn]] void failEncoding(avifResult result)
{
    qCWarning(lcAvif) << "AVIF encoding failed:" << avifResultToString(result);
    throw VelotrineError::exportFailed(QStringLiteral("Could not finish the still-image export."));
}

} // namespace

int avifQuantizerForQuality(double quality)
{
    const double clamped = std::clamp(quality, 0.0, 1.0);
    return int(std::lround((1.0 - clamped) * AVIF_QUANTIZER_WORST_QUALITY));
}

bool avifEncoderAvailable() { return avifCodecName(AVIF_CODEC_CHOICE_AUTO, AVIF_CODEC_FLAG_CAN_ENCODE) != nullptr; }

QByteArray encodeAvifStill(const QImage& source, double quality)
{
    if (!avifEncoderAvailable())
        throw VelotrineError::exportFailed(QStringLiteral("This image encoder is unavailable on this computer."));
    if (source.isNull())
        failEncoding(AVIF_RESULT_INVALID_ARGUMENT);

    // Unpremultiplied, blue-green-red-alpha bytes on little-endian machines.
    QImage pixels = source.convertToFormat(QImage::Format_ARGB32);
    const bool opaque = isOpaque(pixels);

    std::unique_ptr<avifImage, AvifImageDeleter> image(
        avifImageCreate(uint32_t(pixels.width()), uint32_t(pixels.height()), 8, AVIF_PIXEL_FORMAT_YUV420));
    if (!image)
        failEncoding(AVIF_RESULT_OUT_OF_MEMORY);
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
    image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;
    image->yuvRange = AVIF_RANGE_FULL;

    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, image.get());
    rgb.format = AVIF_RGB_FORMAT_BGRA;
    rgb.depth = 8;
    rgb.ignoreAlpha = opaque ? AVIF_TRUE : AVIF_FALSE;
    rgb.pixels = pixels.bits();
    rgb.rowBytes = uint32_t(pixels.bytesPerLine());
    if (const avifResult result = avifImageRGBToYUV(image.get(), &rgb); result != AVIF_RESULT_OK)
        failEncoding(result);

    std::unique_ptr<avifEncoder, AvifEncoderDeleter> encoder(avifEncoderCreate());
    if (!encoder)
        failEncoding(AVIF_RESULT_OUT_OF_MEMORY);
    const int quantizer = avifQuantizerForQuality(quality);
    encoder->minQuantizer = encoder->maxQuantizer = quantizer;
    encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
    encoder->speed = kEncoderSpeed;
    encoder->maxThreads = std::max(1, QThread::idealThreadCount());

    AvifOutput output;
    if (const avifResult result = avifEncoderWrite(encoder.get(), image.get(), output.get());
        result != AVIF_RESULT_OK) {
        if (result == AVIF_RESULT_NO_CODEC_AVAILABLE)
            throw VelotrineError::exportFailed(QStringLiteral("This image encoder is unavailable on this computer."));
        failEncoding(result);
    }
    if (output.get()->size == 0)
        failEncoding(AVIF_RESULT_UNKNOWN_ERROR);
    return QByteArray(reinterpret_cast<const char*>(output.get()->data), qsizetype(output.get()->size));
}

} // namespace velotrine
