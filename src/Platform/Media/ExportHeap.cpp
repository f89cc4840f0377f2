#include "Platform/Media/ExportHeap.h"

#include <malloc.h>
#include <sys/prctl.h>

#include <algorithm>
#include <mutex>

namespace velotrine::ExportHeap {

void limitArenas() { mallopt(M_ARENA_MAX, 4); }

void limitCaching()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        limitArenas();
    });
}

void giveBackFreed() { malloc_trim(0); }

namespace {

std::mutex smallPagesMutex;
int smallPagesHolders = 0; // guarded by smallPagesMutex
int hugePagesDisabledBefore = 0; // the process's own setting, guarded by smallPagesMutex

} // namespace

SmallPages::SmallPages()
{
    std::lock_guard lock(smallPagesMutex);
    if (smallPagesHolders++ == 0) {
        // A parent that started us with them off keeps them off after the export.
        hugePagesDisabledBefore = std::max(prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0), 0);
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    }
}

SmallPages::~SmallPages()
{
    std::lock_guard lock(smallPagesMutex);
    if (--smallPagesHolders == 0)
        prctl(PR_SET_THP_DISABLE, hugePagesDisabledBefore, 0, 0, 0);
}

} // namespace velotrine::ExportHeap
