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
    });
}

void giveBackFreed() { malloc_trim(0); }

namespace {

std::mutex smallPagesMutex;
int smallPagesHolders = 0; // guarded by smallPagesMutex

} // namespace

SmallPages::SmallPages()
{
    std::lock_guard lock(smallPagesMutex);
    if (smallPagesHolders++ == 0)
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
}

SmallPages::~SmallPages()
{
    std::lock_guard lock(smallPagesMutex);
    if (--smallPagesHolders == 0)
        prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
}

} // namespace velotrine::ExportHeap
