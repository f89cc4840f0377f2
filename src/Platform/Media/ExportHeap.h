#pragma once

namespace velotrine::ExportHeap {

// Holds the allocator to four arenas for the whole process; first thing in main, before any
// thread starts. glibc fixes its limit the first time it makes a ninth arena (to eight for each
// processor), and until then each new thread that allocates takes an arena of its own, which
// keeps that thread's frees: a 1080p export's threads made 32, some 38 MB more at its peak.
void limitArenas();

// Makes the allocator give large blocks back when they are freed, once per process, before
// an export's first pictures. glibc raises its threshold for mapping a block on its own to
// the size of each such block freed, up to 32 MB: from then on pictures, encoder planes and
// decoder frames come from the per-thread arenas, which keep what is freed, and an export's
// resident size grows far past what it holds (by some 450 MB at 1080p). A fixed threshold of
// 256 KB maps those blocks on their own; the pools keep the pictures that recur, so little is
// mapped twice. Also limits the arenas, which still holds in a process whose threads have not
// made nine yet. Any thread.
void limitCaching();

// Gives the pages that the arenas hold free back to the system. The drawing's many small
// blocks, freed out of order, leave whole pages free inside the arenas (some 25 MB at 1080p),
// which glibc keeps until asked. Any thread.
void giveBackFreed();

// Turns transparent huge pages off for the process while any one is alive. The video encoder
// asks for them for its frames and leaves them part-used, which keeps some 20 MB more resident
// at 1080p for no speed we could measure; the rest of the program (the project file's
// buffers) has them again once the export is over, as it had them before. Any thread.
class SmallPages {
public:
    SmallPages();
    ~SmallPages();
    SmallPages(const SmallPages&) = delete;
    SmallPages& operator=(const SmallPages&) = delete;
};

} // namespace velotrine::ExportHeap
