#include "Render/Frame/RenderCacheBudget.h"

#include "Render/Frame/FrameCaches.h"

#include <algorithm>

namespace velotrine::ExportFrameRenderer {

namespace {

constexpr std::int64_t kDefaultTotalBytes = std::int64_t(3072) << 20;

} // namespace

RenderCacheBudget::RenderCacheBudget()
    : m_totalBytes(kDefaultTotalBytes)
{
}

RenderCacheBudget& RenderCacheBudget::instance()
{
    static RenderCacheBudget budget; // holds numbers and the sets' addresses, no pictures
    return budget;
}

std::int64_t RenderCacheBudget::totalBytes()
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    return budget.m_totalBytes;
}

void RenderCacheBudget::setTotalBytes(std::int64_t bytes)
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    budget.m_totalBytes = std::max<std::int64_t>(bytes, 0);
    budget.shareOutLocked();
}

std::int64_t RenderCacheBudget::neededBytes()
{
    std::int64_t bytes = 0;
    forEachSet([&bytes](FrameCacheSet& caches) { bytes += caches.neededBytes(); });
    return bytes;
}

std::size_t RenderCacheBudget::keptBytes()
{
    std::size_t bytes = 0;
    forEachSet([&bytes](FrameCacheSet& caches) { bytes += caches.keptBytes(); });
    return bytes;
}

void RenderCacheBudget::forEachSet(const std::function<void(FrameCacheSet&)>& visit)
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    for (FrameCacheSet* caches : budget.m_sets)
        visit(*caches);
}

void RenderCacheBudget::join(FrameCacheSet* caches)
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    budget.m_sets.push_back(caches);
    budget.shareOutLocked();
}

void RenderCacheBudget::leave(FrameCacheSet* caches)
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    budget.m_sets.erase(std::remove(budget.m_sets.begin(), budget.m_sets.end(), caches), budget.m_sets.end());
    budget.shareOutLocked();
}

void RenderCacheBudget::shareOut()
{
    RenderCacheBudget& budget = instance();
    const std::lock_guard lock(budget.m_mutex);
    budget.shareOutLocked();
}

// Each set gets its need while the needs fit, else the same fraction of its need; rounded
// down, so the grants never add up past the total.
void RenderCacheBudget::shareOutLocked()
{
    std::int64_t needed = 0;
    for (const FrameCacheSet* caches : m_sets)
        needed += caches->neededBytes();
    for (FrameCacheSet* caches : m_sets) {
        const std::int64_t need = caches->neededBytes();
        caches->grant(needed > m_totalBytes ? std::int64_t(__int128(need) * m_totalBytes / needed) : need);
    }
}

} // namespace velotrine::ExportFrameRenderer
