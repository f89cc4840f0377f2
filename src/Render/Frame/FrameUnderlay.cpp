#include "Render/Frame/FrameUnderlay.h"

#include "Core/Utilities/LruCache.h"
#include "Platform/Imaging/LargePagedImage.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FramePixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

namespace velotrine::ExportFrameRenderer {

namespace {

struct KeptUnderlay {
    QImage image;
    std::shared_ptr<const RowSpans> spans; // of image's pixels that are not 0
};

// A few canvases at once (a stage, a presentation, an export each own theirs): 4 entries. With
// the keys of the last steady underlays asked for, kept or not, and the kept steady underlay of
// each family by its sized key: a zoom that comes to rest again elsewhere makes the last one
// useless, and an export would otherwise hold several full frames.
class KeptUnderlays {
public:
    KeptUnderlays(std::size_t count, std::size_t bytes)
        : pictures(count, picturesBytes(bytes))
    {
    }
    std::size_t cost() const { return pictures.cost() + requests.cost() + steady.cost(); }
    void setMaxCost(std::size_t bytes) { pictures.setMaxCost(picturesBytes(bytes)); }
    void clear()
    {
        pictures.clear();
        requests.clear();
        steady.clear();
    }

    LruCache<QString, KeptUnderlay> pictures;
    LruCache<QString, bool> requests { 8, kKeysBytes };
    LruCache<QString, QString> steady { 8, kKeysBytes };

private:
    static constexpr std::size_t kKeysBytes = 8; // each key costs 1
    static std::size_t picturesBytes(std::size_t bytes) { return bytes - std::min(bytes, 2 * kKeysBytes); }
};

KeptUnderlays& keptUnderlays()
{
    return FrameCacheScope::caches().kept<KeptUnderlays>(KeptCacheKind::frameUnderlays, 4);
}

LruCache<QString, KeptUnderlay>& underlays() { return keptUnderlays().pictures; }

LruCache<QString, bool>& steadyRequests() { return keptUnderlays().requests; }

LruCache<QString, QString>& steadyKept() { return keptUnderlays().steady; }

QString sizedKey(const QString& key, const QImage& destination)
{
    return key + u'@' + QString::number(destination.width()) + u'x' + QString::number(destination.height());
}

std::atomic<std::size_t> copiesLeavingOut { 0 };
std::atomic<std::size_t> sharingTheirPicture { 0 };
std::atomic<std::size_t> rowCopies { 0 };

bool sameLayout(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format() && !a.isNull();
}

// `picture` as the kept form of `drawn`, sharing its pixels, when it holds them byte for byte
// (an opaque picture's RGB32 bytes read as premultiplied ARGB); null otherwise.
QImage sharedWhenEqual(const QImage& drawn, const QImage& picture)
{
    if (picture.size() != drawn.size() || picture.depth() != 32 || drawn.depth() != 32
        || (picture.format() != QImage::Format_ARGB32_Premultiplied && picture.format() != QImage::Format_RGB32))
        return {};
    const std::size_t rowBytes = std::size_t(drawn.width()) * 4;
    for (int y = 0; y < drawn.height(); ++y) {
        if (std::memcmp(picture.constScanLine(y), drawn.constScanLine(y), rowBytes) != 0)
            return {};
    }
    if (picture.format() == drawn.format())
        return picture;
    // Read-only over the picture's own pixels, which it keeps alive: never written, never copied.
    auto* owner = new QImage(picture);
    return QImage(
        owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), drawn.format(),
        [](void* held) { delete static_cast<QImage*>(held); }, owner);
}

} // namespace

void drawUnderlay(QImage& destination, const QString& key, const std::function<void(QImage&)>& draw,
    const QRect& covered, const std::optional<QRect>& held, const QImage& drawnAs, UnderlayNote* note)
{
    if (key.isEmpty() || destination.format() != QImage::Format_ARGB32_Premultiplied) {
        draw(destination);
        return;
    }
    const QString fullKey = sizedKey(key, destination);
    if (const std::optional<KeptUnderlay> kept = underlays().get(fullKey);
        kept && sameLayout(kept->image, destination)) {
        if (note && !held && note->knows(destination.height()) && note->underlayKey == kept->image.cacheKey()) {
            copyFramePixelsWithin(kept->image, note->rows, destination, covered);
            rowCopies.fetch_add(1, std::memory_order_relaxed);
        } else {
            copyFramePixelsAround(kept->image, *kept->spans, destination, covered, held);
        }
        if (!(covered & destination.rect()).isEmpty())
            copiesLeavingOut.fetch_add(1, std::memory_order_relaxed);
        if (note)
            note->laidKey = kept->image.cacheKey();
        return;
    }
    draw(destination);
    QImage kept = sharedWhenEqual(destination, drawnAs);
    if (kept.isNull()) {
        kept = largePagedImage(destination.size(), destination.format());
        if (kept.isNull())
            return;
        copyFramePixels(destination, kept);
    } else {
        sharingTheirPicture.fetch_add(1, std::memory_order_relaxed);
    }
    auto spans = std::make_shared<const RowSpans>(nonZeroRowSpans(kept));
    const std::size_t cost = std::size_t(kept.sizeInBytes());
    if (note)
        note->laidKey = kept.cacheKey();
    underlays().insert(fullKey, KeptUnderlay { std::move(kept), std::move(spans) }, cost);
}

bool drawSteadyUnderlay(QImage& destination, const QString& family, const QString& key,
    const std::function<void(QImage&)>& draw, const QRect& covered, const std::optional<QRect>& held,
    UnderlayNote* note)
{
    if (!steadyRequests().get(key)) {
        steadyRequests().insert(key, true, 1);
        return false;
    }
    // While it is steady the family's plain underlay goes unused: drop it too, so that one full
    // frame is kept per background, not two.
    underlays().remove(sizedKey(family, destination));
    const QString fullKey = sizedKey(key, destination);
    if (const std::optional<QString> last = steadyKept().get(family); last && *last != fullKey)
        underlays().remove(*last);
    steadyKept().insert(family, fullKey, 1);
    drawUnderlay(destination, key, draw, covered, held, {}, note);
    return true;
}

std::size_t underlayCopiesLeavingOut() { return copiesLeavingOut.load(std::memory_order_relaxed); }

std::size_t underlaysSharingTheirPicture() { return sharingTheirPicture.load(std::memory_order_relaxed); }

std::size_t underlayCopiesOfDifferingRows() { return rowCopies.load(std::memory_order_relaxed); }

void clearUnderlays() { keptUnderlays().clear(); }

} // namespace velotrine::ExportFrameRenderer
