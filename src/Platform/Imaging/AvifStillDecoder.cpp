#include "Platform/Imaging/AvifStillDecoder.h"

#include "Platform/Imaging/BoundedImageReader.h"

#include <QFile>
#include <QFileInfo>

#include <avif/avif.h>

#include <memory>

namespace velotrine {

namespace {

constexpr auto kMaximumSide = uint32_t(kLargestPictureSide);

struct DecoderDelete {
    void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};

} // namespace

std::optional<QImage> readAvifStill(const QString& path, qint64 maximumFileBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    std::unique_ptr<avifDecoder, DecoderDelete> decoder(avifDecoderCreate());
    if (!decoder)
        return std::nullopt;
    decoder->imageDimensionLimit = kMaximumSide;
    if (avifDecoderSetIOMemory(
            decoder.get(), reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()))
            != AVIF_RESULT_OK
        || avifDecoderParse(decoder.get()) != AVIF_RESULT_OK || avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
        return std::nullopt;
    const avifImage* picture = decoder->image;
    if (picture->width == 0 || picture->height == 0 || picture->width > kMaximumSide || picture->height > kMaximumSide)
        return std::nullopt;
    QImage image(static_cast<int>(picture->width), static_cast<int>(picture->height), QImage::Format_RGBA8888);
    if (image.isNull())
        return std::nullopt;
    avifRGBImage rgb;
    avifRGBImageSetDefaults(&rgb, picture);
    rgb.format = AVIF_RGB_FORMAT_RGBA;
    rgb.depth = 8;
    rgb.pixels = image.bits();
    rgb.rowBytes = static_cast<uint32_t>(image.bytesPerLine());
    if (avifImageYUVToRGB(picture, &rgb) != AVIF_RESULT_OK)
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace velotrine
