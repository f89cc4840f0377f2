#include "Features/Editor/Preview/StageCanvasCopy.h"

#include "Features/Editor/Preview/StageSurround.h"
#include "Platform/Imaging/DeviceLay.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velotrine::StageCanvasCopy {

namespace {

bool allowed = true; // main thread only
std::uint64_t laid = 0; // main thread only

// Copies `count` pixels (premultiplied ARGB, 32 bits) and tells whether every one has alpha
// 255, in one pass. The stores bypass the cache: the backing store is not read again by this
// paint, and a picture of a HiDPI stage is larger than the caches, so a plain copy would pay
// for reading each destination line in before writing it.
bool copyTestingOpacity(uchar* destination, const uchar* pixels, int count)
{
    std::uint32_t alphas = ~0u;
    int pixel = 0;
#if defined(__SSE2__)
    // Up to the destination's first 16-byte boundary one pixel at a time (32-bit rows keep
    // 4-byte alignment).
    for (; pixel < count && (reinterpret_cast<std::uintptr_t>(destination + std::size_t(pixel) * 4) & 15); ++pixel) {
        std::uint32_t one;
        std::memcpy(&one, pixels + std::size_t(pixel) * 4, 4);
        std::memcpy(destination + std::size_t(pixel) * 4, &one, 4);
        alphas &= one;
    }
    __m128i folded = _mm_set1_epi32(-1);
    for (; pixel + 16 <= count; pixel += 16) {
        const auto* from = reinterpret_cast<const __m128i*>(pixels + std::size_t(pixel) * 4);
        auto* to = reinterpret_cast<__m128i*>(destination + std::size_t(pixel) * 4);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, d);
        folded = _mm_and_si128(folded, _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)));
    }
    alignas(16) std::uint32_t words[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(words), folded);
    alphas &= words[0] & words[1] & words[2] & words[3];
#endif
    for (; pixel < count; ++pixel) {
        std::uint32_t one;
        std::memcpy(&one, pixels + std::size_t(pixel) * 4, 4);
        std::memcpy(destination + std::size_t(pixel) * 4, &one, 4);
        alphas &= one;
    }
    return (alphas >> 24) == 0xffu;
}

// Orders the streamed stores before the painter's own writes and the flush.
void endStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The picture's rectangle `part` blended over the surround at `origin`, as the whole picture
// would be there: the surround filled (on `fill`, the part of it not filled yet), then the
// picture's pixels of `content` over it.
void blendOverSurround(QPainter& painter, const QImage& picture, QPoint origin, const QRect& part, const QRect& fill,
    const QRect& content, const QColor& surround)
{
    if (part.isEmpty())
        return;
    if (!fill.isEmpty())
        painter.fillRect(fill.translated(origin), surround);
    const QRect shown = part & content;
    if (!shown.isEmpty())
        painter.drawImage(origin + shown.topLeft(), picture, shown);
}

} // namespace

std::optional<QPoint> straightOrigin(
    QPainter& painter, const QRect& widget, const QRegion& region, const QRectF& target, QSize pictureSize)
{
    if (!allowed)
        return std::nullopt;
    // A widget's painter draws into its backing store's image through the raster engine.
    const QImage* device = DeviceLay::writableImage(painter);
    if (!device)
        return std::nullopt;
    const QImage& image = *device;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0) || !(toDevice.m22() > 0)
        || !DeviceLay::covers(region, widget) || std::abs(target.width() - pictureSize.width()) >= 1
        || std::abs(target.height() - pictureSize.height()) >= 1)
        return std::nullopt;
    const QPoint origin(int(std::round(target.x())), int(std::round(target.y())));
    // Wholly inside the device and the painter's clip, so that every pixel written is one the
    // paint may write.
    const QRect placed(origin, pictureSize);
    const QRect clip = painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    const QRegion system = painter.paintEngine()->systemClip();
    if (!image.rect().contains(placed) || (painter.hasClipping() && !clip.contains(placed))
        || (!system.isEmpty() && !DeviceLay::covers(system, placed)))
        return std::nullopt;
    return origin;
}

void fillAround(QPainter& painter, const QRect& widget, const QRect& hole, const QColor& colour)
{
    painter.save();
    const QTransform toDevice = painter.deviceTransform();
    const QRect device = toDevice.mapRect(QRectF(widget)).toAlignedRect();
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const QRect inside = hole & device;
    const QRect strips[] = {
        QRect(QPoint(device.left(), device.top()), QPoint(device.right(), inside.top() - 1)),
        QRect(QPoint(device.left(), inside.bottom() + 1), QPoint(device.right(), device.bottom())),
        QRect(QPoint(device.left(), inside.top()), QPoint(inside.left() - 1, inside.bottom())),
        QRect(QPoint(inside.right() + 1, inside.top()), QPoint(device.right(), inside.bottom())),
    };
    if (inside.isEmpty()) {
        fillInRowBands(painter, device, colour);
    } else {
        for (const QRect& strip : strips)
            if (!strip.isEmpty())
                fillInRowBands(painter, strip, colour);
    }
    painter.restore();
}

void lay(QPainter& painter, const QImage& picture, QPoint origin, const QMargins& bleed, const QRect& content,
    const QColor& surround)
{
    auto& device = *static_cast<QImage*>(painter.paintEngine()->paintDevice());
    ++laid;
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const QRect canvas = picture.rect().marginsRemoved(bleed);
    const int width = picture.width();
    // The band lies on the surround already: only its content is blended.
    const auto blendBand
        = [&](const QRect& part) { blendOverSurround(painter, picture, origin, part, {}, content, surround); };
    blendBand(QRect(0, 0, width, canvas.top()));
    blendBand(QRect(0, canvas.bottom() + 1, width, picture.height() - canvas.bottom() - 1));
    // Runs of rows: copied (opaque across the canvas) or blended whole.
    int runStart = canvas.top();
    bool runOpaque = false;
    const auto endRun = [&](int end) {
        if (end <= runStart)
            return;
        // The painter blends over rows just streamed.
        endStreaming();
        if (runOpaque) {
            // The band beside the copied rows.
            blendBand(QRect(0, runStart, canvas.left(), end - runStart));
            blendBand(QRect(canvas.right() + 1, runStart, width - canvas.right() - 1, end - runStart));
        } else {
            blendOverSurround(painter, picture, origin, QRect(0, runStart, width, end - runStart),
                QRect(canvas.left(), runStart, canvas.width(), end - runStart), content, surround);
        }
    };
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        // Copied at once; a row that is not opaque is laid again over the surround below.
        const uchar* row = picture.constScanLine(y) + std::size_t(canvas.left()) * 4;
        const bool opaque = copyTestingOpacity(
            device.scanLine(origin.y() + y) + std::size_t(origin.x() + canvas.left()) * 4, row, canvas.width());
        if (opaque != runOpaque) {
            endRun(y);
            runStart = y;
            runOpaque = opaque;
        }
    }
    endRun(canvas.bottom() + 1);
    endStreaming();
    painter.restore();
}

void setAllowed(bool allow) { allowed = allow; }

std::uint64_t laidCount() { return laid; }

} // namespace velotrine::StageCanvasCopy
