#include "Render/Frame/RestingBottom.h"

#include "Render/Frame/FrameCaches.h"

#include <atomic>
#include <utility>

namespace velotrine::ExportFrameRenderer {

namespace {

std::atomic<std::uint64_t> g_laid { 0 };
std::atomic<std::uint64_t> g_inPart { 0 };

std::size_t bytesOf(const std::optional<RestingBottom>& bottom)
{
    return bottom ? std::size_t(bottom->image.sizeInBytes()) : 0;
}

} // namespace

RestingBottoms::RestingBottoms(std::size_t, std::size_t bytes)
    : m_maxCost(bytes)
{
}

std::optional<RestingBottom> RestingBottoms::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_kept, std::nullopt);
}

void RestingBottoms::keep(RestingBottom bottom)
{
    const std::lock_guard lock(m_mutex);
    if (std::size_t(bottom.image.sizeInBytes()) <= m_maxCost)
        m_kept = std::move(bottom);
}

void RestingBottoms::clear()
{
    const std::lock_guard lock(m_mutex);
    m_kept.reset();
}

std::size_t RestingBottoms::cost() const
{
    const std::lock_guard lock(m_mutex);
    return bytesOf(m_kept);
}

void RestingBottoms::setMaxCost(std::size_t bytes)
{
    const std::lock_guard lock(m_mutex);
    m_maxCost = bytes;
    if (bytesOf(m_kept) > bytes)
        m_kept.reset();
}

RestingBottoms& restingBottoms()
{
    return FrameCacheScope::caches().kept<RestingBottoms>(KeptCacheKind::restingBottoms, 1);
}

std::uint64_t restingBottomsLaid() { return g_laid.load(std::memory_order_relaxed); }

std::uint64_t restingBottomsRedrawnInPart() { return g_inPart.load(std::memory_order_relaxed); }

void countRestingBottomLaid(bool inPart)
{
    g_laid.fetch_add(1, std::memory_order_relaxed);
    if (inPart)
        g_inPart.fetch_add(1, std::memory_order_relaxed);
}

} // namespace velotrine::ExportFrameRenderer
