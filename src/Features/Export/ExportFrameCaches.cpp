#include "Features/Export/ExportFrameCaches.h"

#include "Core/Rendering/CanvasGradientPainter.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QImageReader>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

} // namespace

FrameCache& videoOverlayFrameCache()
{
    static FrameCache cache(2048, 768 * kMegabyte);
    return cache;
}

FrameCache& imageOverlayCache()
{
    static FrameCache cache(256, 256 * kMegabyte);
    return cache;
}

FrameCache& cameraFrameCache()
{
    static FrameCache cache(1024, 256 * kMegabyte);
    return cache;
}

FrameCache& backgroundFrameCache()
{
    static FrameCache cache(256, 256 * kMegabyte);
    return cache;
}

void clearFrameCaches()
{
    videoOverlayFrameCache().clear();
    imageOverlayCache().clear();
    cameraFrameCache().clear();
    backgroundFrameCache().clear();
    CanvasGradientPainter::clearBackgroundCache();
}

std::size_t imageCost(const QImage& image) { return std::size_t(std::max<qsizetype>(image.sizeInBytes(), 1)); }

QString scopedFrameCacheKey(const std::optional<QString>& packageURL, const QString& suffix)
{
    if (!packageURL)
        return suffix;
    return *packageURL + u'|' + suffix;
}

std::optional<QImage> stillImage(const QString& absolutePath)
{
    const QString key = QStringLiteral("still:") + absolutePath;
    if (std::optional<QImage> cached = videoOverlayFrameCache().get(key))
        return cached;
    QImageReader reader(absolutePath);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    videoOverlayFrameCache().insert(key, image, imageCost(image));
    return image;
}

std::optional<QImage> grabVideoFrame(const QString& absolutePath, double sourceSeconds, const std::optional<QString>&)
{
    try {
        VideoFrameDecoder decoder(absolutePath);
        std::optional<DecodedVideoFrame> frame
            = decoder.frameAt(std::max(sourceSeconds, 0.0), FrameSelection::atOrBefore);
        if (!frame || frame->image.isNull())
            return std::nullopt;
        return frame->image;
    } catch (const VelotrineError&) {
        return std::nullopt;
    }
}

} // namespace velotrine::ExportFrameRenderer
