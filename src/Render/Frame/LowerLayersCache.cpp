#include "Render/Frame/LowerLayersCache.h"

#include "Platform/Imaging/LargePagedImage.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/ExportRenderItems.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FramePixels.h"
#include "Render/Layers/ExportShapeOverlayPainter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <utility>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr std::size_t kMaximumDrawings = 4;

struct KeptDrawing {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;
    StackDrawing drawn;
    qsizetype keptBelow = 0; // the frame below this layer of `drawn`, when `kept` is not null
    QImage kept;
    // The frame below this layer of `drawn` and the finished frame, when both are not null.
    qsizetype upperFrom = 0;
    QImage upperBelow;
    QImage upperFrame;
    std::pair<const uchar*, qint64> finishedIn { nullptr, 0 }; // Plan::finishedIn
};

std::size_t keptBytes(const std::list<KeptDrawing>& drawings);
void trimKeptDrawings(std::list<KeptDrawing>& drawings, std::size_t maxBytes);

// The drawings of one cache set: kMaximumDrawings, their frames bounded by bytes.
struct KeptDrawings {
    KeptDrawings(std::size_t, std::size_t bytes)
        : maxBytes(bytes)
    {
    }
    std::size_t cost() const
    {
        const std::lock_guard lock(mutex);
        return keptBytes(drawings);
    }
    void setMaxCost(std::size_t bytes)
    {
        const std::lock_guard lock(mutex);
        maxBytes = bytes;
        trimKeptDrawings(drawings, maxBytes);
    }
    void clear()
    {
        const std::lock_guard lock(mutex);
        drawings.clear();
    }

    mutable std::mutex mutex;
    std::list<KeptDrawing> drawings; // guarded by mutex; most recent first
    std::uint64_t nextID = 1; // guarded by mutex
    std::size_t maxBytes; // guarded by mutex
};

std::atomic<std::uint64_t> g_reused { 0 };
std::atomic<std::uint64_t> g_upperReused { 0 };
std::atomic<std::uint64_t> g_reachedRowsOnly { 0 };
std::atomic<std::uint64_t> g_finishedInPlace { 0 };

KeptDrawings& keptDrawings()
{
    return FrameCacheScope::caches().kept<KeptDrawings>(KeptCacheKind::lowerLayers, kMaximumDrawings);
}

std::size_t keptBytes(const std::list<KeptDrawing>& drawings)
{
    std::size_t bytes = 0;
    for (const KeptDrawing& drawing : drawings)
        bytes += std::size_t(
            drawing.kept.sizeInBytes() + drawing.upperBelow.sizeInBytes() + drawing.upperFrame.sizeInBytes());
    return bytes;
}

void trimKeptDrawings(std::list<KeptDrawing>& drawings, std::size_t maxBytes)
{
    while (drawings.size() > kMaximumDrawings)
        drawings.pop_back();
    // The oldest frames go first; their drawings stay to be compared with.
    for (auto oldest = drawings.rbegin(); oldest != drawings.rend() && keptBytes(drawings) > maxBytes; ++oldest) {
        oldest->kept = QImage();
        oldest->upperBelow = QImage();
        oldest->upperFrame = QImage();
    }
}

// Layers drawn whole even above the rows that changed: a privacy blur reads the frame around
// its pixels, and a plate sizes its kept picture by the clip.
bool drawnWholeOnly(const StackDrawing& drawing, qsizetype from)
{
    const auto blurs = [](const ShapeClipStyle& style) { return style.blurRadius > 0.5; };
    for (qsizetype i = from; i < drawing.layers.size(); ++i) {
        const FrameLayer& layer = drawing.layers[i];
        switch (layer.kind) {
        case FrameLayerKind::screenPlate:
        case FrameLayerKind::fallbackPlate:
        case FrameLayerKind::pointer:
            return true;
        case FrameLayerKind::shape:
            if (const ShapeExportItem* item = drawing.index->entry(layer.clipID).shape) {
                if (blurs(item->style)
                    || std::any_of(item->keyframes.cbegin(), item->keyframes.cend(),
                        [&](const LayerKeyframe& key) { return key.shapeStyle && blurs(*key.shapeStyle); }))
                    return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool sameFrameShape(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.format() == b.format() && a.bytesPerLine() == b.bytesPerLine();
}

void copyRows(const QImage& from, QImage& to, int first, int end)
{
    if (end <= first)
        return;
    std::memcpy(to.scanLine(first), from.constScanLine(first), std::size_t(from.bytesPerLine()) * (end - first));
}

using Rows = LowerLayersCache::Rows;

Rows merged(Rows rows)
{
    std::sort(rows.begin(), rows.end());
    Rows joined;
    for (const auto& [first, end] : std::as_const(rows)) {
        if (!joined.isEmpty() && first <= joined.last().second)
            joined.last().second = std::max(joined.last().second, end);
        else
            joined.append({ first, end });
    }
    return joined;
}

// The device rows of a frame `height` high that a device rectangle reaches, a row more each way.
std::optional<std::pair<int, int>> rowsOfReach(const QRectF& reach, int height)
{
    if (!std::isfinite(reach.top()) || !std::isfinite(reach.bottom()))
        return std::nullopt;
    const double top = std::clamp(std::floor(reach.top()) - 1, 0.0, double(height));
    const double bottom = std::clamp(std::ceil(reach.bottom()) + 1, 0.0, double(height));
    return std::pair { int(top), int(bottom) };
}

// The rows layers [from, end) of a drawing can draw on; none when one of them may draw
// anywhere or its reach is not known (only a shape's is).
std::optional<Rows> reachedRows(const StackDrawing& drawing, qsizetype from, qsizetype end)
{
    if (!drawing.index || end > drawing.layers.size() || drawing.index->hasRepeatedIDs())
        return std::nullopt;
    const QSizeF canvas = canvasSizeWithin(drawing.inputs.destinationSize, drawing.inputs.bleed);
    const QPointF origin(drawing.inputs.bleed.left(), drawing.inputs.bleed.top());
    Rows rows;
    for (qsizetype i = from; i < end; ++i) {
        const FrameLayer& layer = drawing.layers[i];
        if (layer.kind == FrameLayerKind::group)
            continue;
        if (layer.kind != FrameLayerKind::shape)
            return std::nullopt;
        const ShapeExportItem* item = drawing.index->entry(layer.clipID).shape;
        if (!item)
            continue; // drawn as nothing
        const std::optional<QRectF> reach = shapeItemReach(layer.seconds, drawing.index->snapshot(), canvas, *item);
        const std::optional<std::pair<int, int>> reached
            = reach ? rowsOfReach(reach->translated(origin), drawing.inputs.destinationSize.height()) : std::nullopt;
        if (!reached)
            return std::nullopt;
        if (reached->first < reached->second)
            rows.append(*reached);
    }
    return merged(std::move(rows));
}

// The spans to walk: the rows given, or the whole frame.
Rows rowsOrWhole(const std::optional<Rows>& rows, int height) { return rows ? *rows : Rows { { 0, height } }; }

// Sets the frames to keep for a gesture on the anticipated layers: the frame below them where
// the plan keeps none or a lower one, the frames above them where it keeps none.
void anticipate(LowerLayersCache::Plan& plan, const StackDrawing& drawing, const QSet<QUuid>& anticipated)
{
    if (anticipated.isEmpty() || !drawing.index)
        return;
    qsizetype lowest = -1;
    qsizetype highest = -1;
    for (qsizetype i = 0; i < drawing.layers.size(); ++i) {
        const QUuid& id = drawing.layers[i].clipID;
        if (!anticipated.contains(id) && !anticipated.contains(drawing.index->groupRoot(id)))
            continue;
        if (lowest < 0)
            lowest = i;
        highest = i;
    }
    if (lowest < 0)
        return;
    // The selection's gesture is the change to come: the layers below it are the ones kept.
    if (lowest > plan.keepBelow.value_or(0) && lowest > plan.firstLayer)
        plan.keepBelow = lowest;
    const qsizetype above = highest + 1;
    if (!plan.upperFrom && above > plan.firstLayer && above < drawing.layers.size() && !drawnWholeOnly(drawing, above))
        plan.upperFrom = above;
}

} // namespace

LowerLayersCache::Plan LowerLayersCache::plan(StackDrawing& drawing, const QSet<QUuid>& anticipated)
{
    if (!drawing.index && drawing.snapshot)
        drawing.index = std::make_shared<const SnapshotClipIndex>(*drawing.snapshot);
    std::vector<KeptDrawing> candidates;
    {
        KeptDrawings& all = keptDrawings();
        const std::lock_guard lock(all.mutex);
        for (const KeptDrawing& candidate : all.drawings) {
            if (candidate.drawn.inputs == drawing.inputs)
                candidates.push_back(candidate);
        }
    }
    Plan plan;
    const KeptDrawing* closest = nullptr;
    qsizetype unchanged = -1;
    for (const KeptDrawing& candidate : candidates) {
        const qsizetype same = firstChangedLayer(
            { candidate.drawn.index.get(), &candidate.drawn.layers }, { drawing.index.get(), &drawing.layers });
        if (same > unchanged) {
            unchanged = same;
            closest = &candidate;
        }
    }
    if (!closest) {
        anticipate(plan, drawing, anticipated);
        return plan;
    }
    const qsizetype layers = drawing.layers.size();
    const qsizetype top = firstOfUnchangedTop(
        { closest->drawn.index.get(), &closest->drawn.layers }, { drawing.index.get(), &drawing.layers });
    plan.entry = closest->id;
    plan.generation = closest->generation;
    plan.unchanged = unchanged;
    if (!closest->kept.isNull() && closest->keptBelow > 0 && closest->keptBelow <= unchanged) {
        plan.firstLayer = closest->keptBelow;
        plan.below = closest->kept;
        g_reused.fetch_add(1, std::memory_order_relaxed);
    }
    // Nothing changed: the stage keeps that picture itself, and keeping it here would cost a copy.
    if (unchanged > plan.firstLayer && unchanged < layers)
        plan.keepBelow = unchanged;
    // The kept upper frames serve while every layer from theirs up is unchanged; else they
    // are kept from this drawing above its highest changed layer.
    const bool upperKept = !closest->upperBelow.isNull() && !closest->upperFrame.isNull() && closest->upperFrom >= top
        && closest->upperFrom >= plan.firstLayer && closest->upperFrom < layers;
    const qsizetype upperFrom = upperKept ? closest->upperFrom : top;
    if ((upperKept || (unchanged < top && top < layers)) && !drawnWholeOnly(drawing, upperFrom))
        plan.upperFrom = upperFrom;
    // What the compared drawing drew between its unchanged layers and the kept upper ones.
    const std::optional<Rows> closestReached = upperKept && closest->drawn.layers.size() == layers
        ? reachedRows(closest->drawn, unchanged, upperFrom)
        : std::nullopt;
    const std::uint64_t entry = closest->id;
    const std::uint64_t generation = closest->generation;
    candidates.clear(); // the kept frames are then only the entry's, to be taken
    if (plan.upperFrom && upperKept) {
        KeptDrawings& all = keptDrawings();
        const std::lock_guard lock(all.mutex);
        const auto kept = std::find_if(all.drawings.begin(), all.drawings.end(),
            [&](const KeptDrawing& candidate) { return candidate.id == entry && candidate.generation == generation; });
        if (kept != all.drawings.end() && kept->upperFrom == upperFrom) {
            plan.upperBelow = std::exchange(kept->upperBelow, QImage());
            plan.upperFrame = std::exchange(kept->upperFrame, QImage());
            plan.finishedIn = std::exchange(kept->finishedIn, {});
        }
        // Taken by another render meanwhile: kept again from this one when it can.
        if (plan.upperBelow.isNull() || plan.upperFrame.isNull()) {
            plan.upperBelow = QImage();
            plan.upperFrame = QImage();
            plan.upperFrom.reset();
            if (unchanged < top && top < layers && !drawnWholeOnly(drawing, top))
                plan.upperFrom = top;
        }
    }
    anticipate(plan, drawing, anticipated);
    // The frame below a layer kept from this drawing must be whole.
    if (closestReached && plan.firstLayer > 0 && !plan.keepBelow && plan.upperFrom == upperFrom
        && !plan.upperBelow.isNull() && !plan.upperFrame.isNull()) {
        if (const std::optional<Rows> reached = reachedRows(drawing, plan.firstLayer, upperFrom))
            plan.reachedRows = merged(*reached + *closestReached);
    }
    return plan;
}

void LowerLayersCache::layBelow(Plan& plan, QImage& destination)
{
    if (plan.reachedRows
        && !(sameFrameShape(plan.below, destination) && sameFrameShape(plan.upperBelow, destination)
            && sameFrameShape(plan.upperFrame, destination)))
        plan.reachedRows.reset();
    if (!plan.reachedRows) {
        copyFramePixels(plan.below, destination);
        return;
    }
    g_reachedRowsOnly.fetch_add(1, std::memory_order_relaxed);
    const bool holdsFrame
        = destination.constBits() == plan.finishedIn.first && destination.cacheKey() == plan.finishedIn.second;
    if (holdsFrame)
        g_finishedInPlace.fetch_add(1, std::memory_order_relaxed);
    int y = 0;
    for (const auto& [first, end] : std::as_const(*plan.reachedRows)) {
        if (!holdsFrame)
            copyRows(plan.upperFrame, destination, y, first);
        copyRows(plan.below, destination, first, end);
        y = end;
    }
    if (!holdsFrame)
        copyRows(plan.upperFrame, destination, y, destination.height());
}

std::optional<QRegion> LowerLayersCache::UpperLayers::enter(const QImage& destination)
{
    if (!m_plan.upperFrom)
        return std::nullopt;
    if (m_plan.upperBelow.isNull() || m_plan.upperFrame.isNull() || !sameFrameShape(m_plan.upperBelow, destination)
        || !sameFrameShape(m_plan.upperFrame, destination)) {
        m_plan.upperBelow = largePagedCopy(destination);
        m_plan.upperFrame = QImage();
        m_plan.reachedRows.reset();
        return std::nullopt;
    }
    m_reusing = true;
    g_upperReused.fetch_add(1, std::memory_order_relaxed);
    // Rows whose pixels below the kept layers changed; the kept frame below takes them. Rows
    // beyond the reached ones are the same by their reach.
    const std::size_t row = std::size_t(destination.width()) * 4;
    const auto differs = [&](int y) {
        return std::memcmp(destination.constScanLine(y), m_plan.upperBelow.constScanLine(y), row) != 0;
    };
    QRegion rows;
    for (const auto& [from, end] : rowsOrWhole(m_plan.reachedRows, destination.height())) {
        int y = from;
        while (y < end) {
            if (!differs(y)) {
                ++y;
                continue;
            }
            const int first = y;
            while (y < end && differs(y))
                ++y;
            copyRows(destination, m_plan.upperBelow, first, y);
            m_rows.append({ first, y });
            rows += QRect(0, first, destination.width(), y - first);
        }
    }
    return rows;
}

void LowerLayersCache::UpperLayers::drewBeyondRows(const std::optional<QRect>& reach)
{
    if (!m_plan.reachedRows)
        return; // every row is put back
    const std::optional<std::pair<int, int>> reached
        = reach ? rowsOfReach(QRectF(*reach), m_plan.upperFrame.height()) : std::nullopt;
    if (!reached)
        m_beyondAnywhere = true;
    else if (reached->first < reached->second)
        m_beyond.append(*reached);
}

void LowerLayersCache::UpperLayers::leave(QImage& destination, bool keep)
{
    if (!m_plan.upperFrom)
        return;
    if (m_reusing) {
        // The rows drawn again go into the kept frame; every other row comes from it. Past the
        // reached rows the destination holds it already but where an upper layer drew.
        const std::optional<Rows> restored = m_plan.reachedRows && !m_beyondAnywhere
            ? std::optional(merged(*m_plan.reachedRows + m_beyond))
            : std::nullopt;
        qsizetype changed = 0;
        for (const auto& [from, end] : rowsOrWhole(restored, destination.height())) {
            int y = from;
            while (y < end) {
                while (changed < m_rows.size() && m_rows[changed].second <= y)
                    ++changed;
                const int first = changed < m_rows.size() ? std::clamp(m_rows[changed].first, y, end) : end;
                copyRows(m_plan.upperFrame, destination, y, first);
                if (first == end)
                    break;
                y = std::min(m_rows[changed].second, end);
                copyRows(destination, m_plan.upperFrame, first, y);
            }
        }
    } else if (!m_plan.upperBelow.isNull()) {
        m_plan.upperFrame = largePagedCopy(destination);
    }
    if (!keep) {
        m_plan.upperBelow = QImage();
        m_plan.upperFrame = QImage();
    }
}

void LowerLayersCache::finish(Plan plan, StackDrawing drawing, QImage keptFrame, const QImage* finished)
{
    const bool upperKept = plan.upperFrom && !plan.upperBelow.isNull() && !plan.upperFrame.isNull();
    const std::pair<const uchar*, qint64> finishedIn
        = upperKept && finished && sameFrameShape(*finished, plan.upperFrame)
        ? std::pair { finished->constBits(), finished->cacheKey() }
        : std::pair<const uchar*, qint64> { nullptr, 0 };
    KeptDrawings& all = keptDrawings();
    const std::lock_guard lock(all.mutex);
    const auto entry = std::find_if(all.drawings.begin(), all.drawings.end(),
        [&](const KeptDrawing& candidate) { return plan.entry != 0 && candidate.id == plan.entry; });
    // Another render changed that drawing meanwhile: this one is remembered beside it.
    if (entry == all.drawings.end() || entry->generation != plan.generation) {
        KeptDrawing fresh { all.nextID++, 0, std::move(drawing), 0, QImage() };
        if (!keptFrame.isNull() && plan.keepBelow) {
            fresh.keptBelow = *plan.keepBelow;
            fresh.kept = std::move(keptFrame);
        }
        if (upperKept) {
            fresh.upperFrom = *plan.upperFrom;
            fresh.upperBelow = std::move(plan.upperBelow);
            fresh.upperFrame = std::move(plan.upperFrame);
            fresh.finishedIn = finishedIn;
        }
        all.drawings.push_front(std::move(fresh));
        trimKeptDrawings(all.drawings, all.maxBytes);
        return;
    }
    entry->drawn = std::move(drawing);
    ++entry->generation;
    if (!keptFrame.isNull() && plan.keepBelow) {
        entry->keptBelow = *plan.keepBelow;
        entry->kept = std::move(keptFrame);
    } else if (entry->keptBelow > plan.unchanged) {
        entry->kept = QImage(); // it shows layers that are drawn otherwise now
    }
    // Frames kept from another drawing may show other upper layers than this one's.
    entry->upperFrom = upperKept ? *plan.upperFrom : 0;
    entry->upperBelow = upperKept ? std::move(plan.upperBelow) : QImage();
    entry->upperFrame = upperKept ? std::move(plan.upperFrame) : QImage();
    entry->finishedIn = finishedIn;
    all.drawings.splice(all.drawings.begin(), all.drawings, entry);
    trimKeptDrawings(all.drawings, all.maxBytes);
}

void LowerLayersCache::clear() { keptDrawings().clear(); }

std::uint64_t LowerLayersCache::framesReused() { return g_reused.load(std::memory_order_relaxed); }

std::uint64_t LowerLayersCache::upperFramesReused() { return g_upperReused.load(std::memory_order_relaxed); }

std::uint64_t LowerLayersCache::reachedRowsOnly() { return g_reachedRowsOnly.load(std::memory_order_relaxed); }

std::uint64_t LowerLayersCache::finishedFramesInPlace() { return g_finishedInPlace.load(std::memory_order_relaxed); }

} // namespace velotrine::ExportFrameRenderer
