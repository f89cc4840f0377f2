#include "Platform/Media/ExportHeap.h"

#include <malloc.h>
#include <sys/prctl.h>

#include <mutex>

namespace velotrine::ExportHeap {

void limitCaching()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_ARENA_MAX, 4);
        // The encoder asks for huge pages for its frames, which makes each partly used 2 MB
        // page resident whole (some 20 MB at 1080p) for no speed we could measure.
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    });
}

void giveBackFreed() { malloc_trim(0); }

} // namespace velotrine::ExportHeap
