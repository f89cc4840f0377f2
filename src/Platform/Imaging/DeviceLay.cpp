#include "Platform/Imaging/DeviceLay.h"

#include "Platform/Imaging/PremultipliedPixels.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

#include <cstdint>

namespace velotrine::DeviceLay {

namespace {

// Wider rows are the engine's to blend, with its vector code.
constexpr int kWidest = 32;
constexpr int kRowsAhead = 48;

} // namespace

const QImage* writableImage(const QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const auto* image = static_cast<const QImage*>(device);
    if (!image->isDetached()
        || (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32))
        return nullptr;
    return image;
}

bool covers(const QRegion& region, const QRect& rect) { return QRegion(rect).subtracted(region).isEmpty(); }

bool layAt(QPainter& painter, QPoint at, const QImage& picture)
{
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.isNull() || picture.width() > kWidest
        || !painter.isActive() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || !painter.deviceTransform().isIdentity())
        return false;
    const QImage* device = writableImage(painter);
    if (!device)
        return false;
    const QImage& image = *device;
    const QRect placed(at, picture.size());
    if (!image.rect().contains(placed))
        return false;
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();
        if (clip.rectCount() != 1 || !clip.boundingRect().contains(placed))
            return false;
    }
    if (const QRegion system = painter.paintEngine()->systemClip(); !system.isEmpty() && !covers(system, placed))
        return false;
    // The engine's own buffer: scanLine() could detach the image from it.
    auto* first = reinterpret_cast<uchar*>(const_cast<uchar*>(image.constScanLine(at.y()))) + std::size_t(at.x()) * 4;
    const qsizetype stride = image.bytesPerLine();
    const uchar* pixels = picture.constBits();
    const qsizetype pictureStride = picture.bytesPerLine();
    const int width = picture.width();
    const int height = picture.height();
    const auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(first + y * stride); };
    for (int y = 0; y < height; ++y) {
        // The rows lie a stride apart, past the prefetchers' reach: each would wait for memory.
        if (y + kRowsAhead < height) {
            __builtin_prefetch(row(y + kRowsAhead), 1);
            __builtin_prefetch(row(y + kRowsAhead) + width - 1, 1);
        }
        const auto* from = reinterpret_cast<const std::uint32_t*>(pixels + y * pictureStride);
        std::uint32_t* to = row(y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t source = from[x];
            if (source >= 0xff000000u)
                to[x] = source;
            else if (source != 0)
                to[x] = PremultipliedPixels::sourceOver(to[x], source);
        }
    }
    return true;
}

void draw(QPainter& painter, QPoint at, const QImage& picture)
{
    if (!layAt(painter, at, picture))
        painter.drawImage(at, picture);
}

} // namespace velotrine::DeviceLay
