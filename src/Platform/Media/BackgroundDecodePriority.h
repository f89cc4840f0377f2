#pragma once

#include <utility>

namespace velotrine {

// The niceness the preview's decoding threads take (the composition's pictures, the stills
// read for the canvas): they work ahead of the playhead, while the stage's paint waits on its
// frame now. Under a busy machine the paint's threads are served first.
inline constexpr int kBackgroundDecodeNiceness = 5;

// Gives the calling thread kBackgroundDecodeNiceness unless it is already at least that nice.
// Threads it starts afterwards (the decoders' own) inherit it. Any thread.
void lowerBackgroundDecodePriority();

// `work` run at kBackgroundDecodeNiceness on whichever thread takes it, for a pool of background
// jobs: its threads come and go, and QThread::LowPriority changes nothing under Linux's normal
// scheduling. A thread once lowered stays so: only a pool of such jobs may run it.
template <typename Work> auto atBackgroundPriority(Work work)
{
    return [work = std::move(work)]() mutable {
        lowerBackgroundDecodePriority();
        return work();
    };
}

} // namespace velotrine
