#include "Render/Frame/FrameUnderlay.h"

#include "Core/Utilities/LruCache.h"
#include "Render/Frame/FramePixels.h"

#include <atomic>

namespace velotrine::ExportFrameRenderer {

namespace {

// A few canvases at once (the editor's stage, a presentation, an export): 4 entries, 128 MB.
LruCache<QString, QImage>& underlays()
{
    static LruCache<QString, QImage> cache(4, std::size_t(128) << 20);
    return cache;
}

// The keys of the last steady underlays asked for, kept or not.
LruCache<QString, bool>& steadyRequests()
{
    static LruCache<QString, bool> requests(8, 8);
    return requests;
}

std::atomic<std::size_t> copiesLeavingOut { 0 };

bool sameLayout(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format() && !a.isNull();
}

} // namespace

void drawUnderlay(
    QImage& destination, const QString& key, const std::function<void(QImage&)>& draw, const QRect& covered)
{
    if (key.isEmpty() || destination.format() != QImage::Format_ARGB32_Premultiplied) {
        draw(destination);
        return;
    }
    const QString fullKey
        = key + u'@' + QString::number(destination.width()) + u'x' + QString::number(destination.height());
    if (const std::optional<QImage> kept = underlays().get(fullKey); kept && sameLayout(*kept, destination)) {
        copyFramePixelsAround(*kept, destination, covered);
        if (!(covered & destination.rect()).isEmpty())
            copiesLeavingOut.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    draw(destination);
    QImage kept(destination.size(), destination.format());
    if (kept.isNull())
        return;
    copyFramePixels(destination, kept);
    underlays().insert(fullKey, kept, std::size_t(kept.sizeInBytes()));
}

bool drawSteadyUnderlay(
    QImage& destination, const QString& key, const std::function<void(QImage&)>& draw, const QRect& covered)
{
    if (!steadyRequests().get(key)) {
        steadyRequests().insert(key, true, 1);
        return false;
    }
    drawUnderlay(destination, key, draw, covered);
    return true;
}

std::size_t underlayCopiesLeavingOut() { return copiesLeavingOut.load(std::memory_order_relaxed); }

void clearUnderlays()
{
    underlays().clear();
    steadyRequests().clear();
}

} // namespace velotrine::ExportFrameRenderer
