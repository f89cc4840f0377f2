#include "Platform/Imaging/Simd.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace velotrine {

namespace {
std::atomic<int> g_widthLimit { 0 };

int detectedWidth()
{
#if defined(__x86_64__) || defined(__i386__)
    static const int width = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
            return 16;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
            return 8;
        return 4;
    }();
    return width;
#else
    return 4;
#endif
}
} // namespace

int simdWidth()
{
    const int limit = g_widthLimit.load(std::memory_order_relaxed);
    return limit == 0 ? detectedWidth() : std::min(limit, detectedWidth());
}

void setSimdWidthLimit(int width) { g_widthLimit.store(width); }

float* scratch(int slot, std::size_t floats)
{
    thread_local std::vector<float> buffers[4];
    std::vector<float>& buffer = buffers[slot];
    if (buffer.size() < floats)
        buffer.assign(floats, 0.0f);
    return buffer.data();
}

} // namespace velotrine
