#include "Render/Frame/RestingBottom.h"

#include <atomic>

namespace velotrine::ExportFrameRenderer {

namespace {

std::atomic<std::uint64_t> g_laid { 0 };
std::atomic<std::uint64_t> g_inPart { 0 };

} // namespace

std::uint64_t restingBottomsLaid() { return g_laid.load(std::memory_order_relaxed); }

std::uint64_t restingBottomsRedrawnInPart() { return g_inPart.load(std::memory_order_relaxed); }

void countRestingBottomLaid(bool inPart)
{
    g_laid.fetch_add(1, std::memory_order_relaxed);
    if (inPart)
        g_inPart.fetch_add(1, std::memory_order_relaxed);
}

} // namespace velotrine::ExportFrameRenderer
