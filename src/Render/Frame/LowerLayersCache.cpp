#include "Render/Frame/LowerLayersCache.h"

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr std::size_t kMaximumDrawings = 4;
constexpr std::size_t kMaximumBytes = std::size_t(192) << 20;

struct KeptDrawing {
    std::uint64_t id = 0;
    std::uint64_t generation = 0;
    StackDrawing drawn;
    qsizetype keptBelow = 0; // the frame below this layer of `drawn`, when `kept` is not null
    QImage kept;
};

struct KeptDrawings {
    std::mutex mutex;
    std::list<KeptDrawing> drawings; // guarded by mutex; most recent first
    std::uint64_t nextID = 1; // guarded by mutex
    std::atomic<std::uint64_t> reused { 0 };
};

KeptDrawings& keptDrawings()
{
    static KeptDrawings drawings;
    return drawings;
}

std::size_t keptBytes(const std::list<KeptDrawing>& drawings)
{
    std::size_t bytes = 0;
    for (const KeptDrawing& drawing : drawings)
        bytes += std::size_t(drawing.kept.sizeInBytes());
    return bytes;
}

void trimKeptDrawings(std::list<KeptDrawing>& drawings)
{
    while (drawings.size() > kMaximumDrawings)
        drawings.pop_back();
    // The oldest frames go first; their drawings stay to be compared with.
    for (auto oldest = drawings.rbegin(); oldest != drawings.rend() && keptBytes(drawings) > kMaximumBytes; ++oldest)
        oldest->kept = QImage();
}

} // namespace

LowerLayersCache::Plan LowerLayersCache::plan(StackDrawing& drawing)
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
    if (!closest)
        return plan;
    plan.entry = closest->id;
    plan.generation = closest->generation;
    plan.unchanged = unchanged;
    if (!closest->kept.isNull() && closest->keptBelow > 0 && closest->keptBelow <= unchanged) {
        plan.firstLayer = closest->keptBelow;
        plan.below = closest->kept;
        keptDrawings().reused.fetch_add(1, std::memory_order_relaxed);
    }
    // Nothing changed: the stage keeps that picture itself, and keeping it here would cost a copy.
    if (unchanged > plan.firstLayer && unchanged < drawing.layers.size())
        plan.keepBelow = unchanged;
    return plan;
}

void LowerLayersCache::finish(const Plan& plan, StackDrawing drawing, QImage keptFrame)
{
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
        all.drawings.push_front(std::move(fresh));
        trimKeptDrawings(all.drawings);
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
    all.drawings.splice(all.drawings.begin(), all.drawings, entry);
    trimKeptDrawings(all.drawings);
}

void LowerLayersCache::clear()
{
    KeptDrawings& all = keptDrawings();
    const std::lock_guard lock(all.mutex);
    all.drawings.clear();
}

std::uint64_t LowerLayersCache::framesReused() { return keptDrawings().reused.load(std::memory_order_relaxed); }

} // namespace velotrine::ExportFrameRenderer
