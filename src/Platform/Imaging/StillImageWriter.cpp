#include "Platform/Imaging/StillImageWriter.h"

#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Imaging/AvifStillEncoder.h"
#include "Platform/Imaging/GifAnimationWriter.h"
#include "Platform/Imaging/WebPHandles.h"

#include <QImageWriter>

#include <cmath>

namespace velotrine {

namespace {

const QString kUnavailable = QStringLiteral("This image encoder is unavailable on this computer.");
const QString kStillNotFinished = QStringLiteral("Could not finish the still-image export.");

void writeWithQt(const QImage& image, const QString& path, const char* format, int quality)
{
    writeFileAtomically(path, [&](QIODevice& device) {
        QImageWriter writer(&device, format);
        if (!writer.canWrite())
            throw VelotrineError::exportFailed(kUnavailable);
        if (quality >= 0)
            writer.setQuality(quality);
        if (!writer.write(image))
            throw VelotrineError::exportFailed(kStillNotFinished);
    });
}

void writeWebPStill(const QImage& image, const QString& path)
{
    const QImage pixels = straightBgraPixels(image);
    if (pixels.isNull())
        throw VelotrineError::exportFailed(QStringLiteral("Could not prepare the WebP still."));
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeBGRA(
        pixels.constBits(), pixels.width(), pixels.height(), int(pixels.bytesPerLine()), kWebPStillQuality, &output);
    webp::Bytes bytes(output);
    if (size == 0 || !bytes)
        throw VelotrineError::exportFailed(QStringLiteral("Could not encode the WebP still."));
    writeFileAtomically(path, reinterpret_cast<const char*>(bytes.get()), qint64(size));
}

} // namespace

QImage straightBgraPixels(const QImage& image)
{
    if (image.isNull())
        return {};
    // Format_ARGB32 is a 32-bit word with alpha first: on little-endian machines the bytes
    // are blue, green, red, alpha, and its rows are exactly 4 * width bytes long.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "BGRA byte order assumes a little-endian machine");
    return image.convertToFormat(QImage::Format_ARGB32);
}

void writeStillImage(const QImage& image, const QString& path, ImageFileFormat format)
{
    switch (format) {
    case ImageFileFormat::png:
        writeWithQt(image, path, "png", -1);
        return;
    case ImageFileFormat::jpg:
        writeWithQt(image, path, "jpeg", int(std::lround(kJpegStillQuality * 100)));
        return;
    case ImageFileFormat::webp:
        writeWebPStill(image, path);
        return;
    case ImageFileFormat::avif:
        writeFileAtomically(path, [&](QIODevice& device) {
            const QByteArray bytes = encodeAvifStill(image, kAvifStillQuality);
            if (device.write(bytes) != bytes.size())
                throw VelotrineError::exportFailed(kStillNotFinished);
        });
        return;
    case ImageFileFormat::gif: {
        GifAnimationWriter writer(path, GifAnimationWriter::Looping::playOnce, 1.0);
        writer.addFrame(image);
        writer.finish();
        return;
    }
    }
}

} // namespace velotrine
