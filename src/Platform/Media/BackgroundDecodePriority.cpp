#include "Platform/Media/BackgroundDecodePriority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace velotrine {

void lowerBackgroundDecodePriority()
{
    // Linux keeps a niceness per thread: PRIO_PROCESS with a thread id sets that thread's.
    // Raising one's own niceness is always allowed.
    const id_t thread = id_t(::gettid());
    if (::getpriority(PRIO_PROCESS, thread) < kBackgroundDecodeNiceness)
        ::setpriority(PRIO_PROCESS, thread, kBackgroundDecodeNiceness);
}

} // namespace velotrine
