#include "Core/Utilities/LargePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace velotrine {

void adviseLargePages(const void* data, std::size_t bytes)
{
    if (!data || bytes < kLargePagesMinimum)
        return;
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside the buffer: the pages at its ends may hold other allocations.
    const std::uintptr_t begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + bytes) & ~(page - 1);
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace velotrine
