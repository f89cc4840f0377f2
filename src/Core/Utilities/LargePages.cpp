#include "Core/Utilities/LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace velotrine {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kSmallAlignment = 64;

void advise(const void* data, std::size_t bytes)
{
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the buffer: the pages at its ends may hold other allocations.
    const std::uintptr_t begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + bytes) & ~(page - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::size_t roundedUp(std::size_t bytes, std::size_t to) { return (bytes + to - 1) / to * to; }

} // namespace

void adviseLargePages(const void* data, std::size_t bytes)
{
    if (data && bytes >= kLargePagesMinimum)
        advise(data, bytes);
}

void* allocateLargePaged(std::size_t bytes)
{
    if (bytes < 2 * kHugePage)
        return std::aligned_alloc(kSmallAlignment, roundedUp(std::max<std::size_t>(bytes, 1), kSmallAlignment));
    const std::size_t whole = roundedUp(bytes, kHugePage);
    void* data = std::aligned_alloc(kHugePage, whole);
    if (data)
        advise(data, whole);
    return data;
}

} // namespace velotrine
