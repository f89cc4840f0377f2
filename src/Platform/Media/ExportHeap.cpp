#include "Platform/Media/ExportHeap.h"

#include <malloc.h>

#include <mutex>

namespace velotrine::ExportHeap {

void limitCaching()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_ARENA_MAX, 4);
    });
}

} // namespace velotrine::ExportHeap
