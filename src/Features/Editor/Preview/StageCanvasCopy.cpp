#include "Features/Editor/Preview/StageCanvasCopy.h"

#include "Features/Editor/Preview/StageSurround.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velotrine::StageCanvasCopy {

namespace {

bool allowed = true; // main thread only
std::uint64_t laid = 0; // main thread only

// QRegion::contains(QRect) tells only whether they overlap.
bool covers(const QRegion& region, const QRect& rect) { return QRegion(rect).subtracted(region).isEmpty(); }

// Copies `count` pixels (premultiplied ARGB, 32 bits) from `from` to `to` and tells whether
// every one has alpha 255: one pass, two pixels a word.
bool copyTellingOpaque(const uchar* from, uchar* to, int count)
{
    constexpr std::uint64_t kAlphas = 0xff000000ff000000ull;
    std::uint64_t all[4] = { ~0ull, ~0ull, ~0ull, ~0ull };
    const int words = count / 2;
    int word = 0;
    for (; word + 4 <= words; word += 4) {
        std::uint64_t block[4];
        std::memcpy(block, from + std::size_t(word) * 8, sizeof block);
        std::memcpy(to + std::size_t(word) * 8, block, sizeof block);
        for (int i = 0; i < 4; ++i)
            all[i] &= block[i];
    }
    std::uint64_t rest = ~0ull;
    for (; word < words; ++word) {
        std::uint64_t pair;
        std::memcpy(&pair, from + std::size_t(word) * 8, 8);
        std::memcpy(to + std::size_t(word) * 8, &pair, 8);
        rest &= pair;
    }
    std::uint32_t last = ~0u;
    if (count % 2) {
        std::memcpy(&last, from + std::size_t(words) * 8, 4);
        std::memcpy(to + std::size_t(words) * 8, &last, 4);
    }
    const std::uint64_t folded = all[0] & all[1] & all[2] & all[3] & rest;
    return (folded & kAlphas) == kAlphas && (last >> 24) == 0xffu;
}

// The picture's rectangle `part` blended over the surround at `origin`, as the whole picture
// would be there: the surround filled, then the picture's pixels of `content` over it.
void blendOverSurround(QPainter& painter, const QImage& picture, QPoint origin, const QRect& part, const QRect& content,
    const QColor& surround)
{
    if (part.isEmpty())
        return;
    painter.fillRect(part.translated(origin), surround);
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
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return std::nullopt;
    const QImage& image = *static_cast<const QImage*>(device);
    // Written through its own bits: a shared image would copy itself away from the painter.
    if (!image.isDetached()
        || (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32))
        return std::nullopt;
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m11() > 0) || !(toDevice.m22() > 0)
        || !covers(region, widget) || std::abs(target.width() - pictureSize.width()) >= 1
        || std::abs(target.height() - pictureSize.height()) >= 1)
        return std::nullopt;
    const QPoint origin(int(std::round(target.x())), int(std::round(target.y())));
    // Wholly inside the device and the painter's clip, so that every pixel written is one the
    // paint may write.
    const QRect placed(origin, pictureSize);
    const QRect clip = painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
    const QRegion system = engine->systemClip();
    if (!image.rect().contains(placed) || (painter.hasClipping() && !clip.contains(placed))
        || (!system.isEmpty() && !covers(system, placed)))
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
    // The band above and below the canvas.
    blendOverSurround(painter, picture, origin, QRect(0, 0, width, canvas.top()), content, surround);
    blendOverSurround(painter, picture, origin,
        QRect(0, canvas.bottom() + 1, width, picture.height() - canvas.bottom() - 1), content, surround);
    // Runs of rows: copied (opaque across the canvas) or blended whole.
    int runStart = canvas.top();
    bool runOpaque = false;
    const auto endRun = [&](int end) {
        if (end <= runStart)
            return;
        if (runOpaque) {
            // The band beside the copied rows.
            blendOverSurround(
                painter, picture, origin, QRect(0, runStart, canvas.left(), end - runStart), content, surround);
            blendOverSurround(painter, picture, origin,
                QRect(canvas.right() + 1, runStart, width - canvas.right() - 1, end - runStart), content, surround);
        } else {
            blendOverSurround(painter, picture, origin, QRect(0, runStart, width, end - runStart), content, surround);
        }
    };
    for (int y = canvas.top(); y <= canvas.bottom(); ++y) {
        // Copied at once; a row that is not opaque is laid again over the surround below.
        const bool opaque = copyTellingOpaque(picture.constScanLine(y) + std::size_t(canvas.left()) * 4,
            device.scanLine(origin.y() + y) + std::size_t(origin.x() + canvas.left()) * 4, canvas.width());
        if (opaque != runOpaque) {
            endRun(y);
            runStart = y;
            runOpaque = opaque;
        }
    }
    endRun(canvas.bottom() + 1);
    painter.restore();
}

void setAllowed(bool allow) { allowed = allow; }

std::uint64_t laidCount() { return laid; }

} // namespace velotrine::StageCanvasCopy
