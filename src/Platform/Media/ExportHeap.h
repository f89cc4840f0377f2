#pragma once

namespace velotrine::ExportHeap {

// Makes the allocator give large blocks back when they are freed, once per process, before
// an export's first pictures. glibc raises its threshold for mapping a block on its own to
// the size of each such block freed, up to 32 MB: from then on pictures, encoder planes and
// decoder frames come from the per-thread arenas, which keep what is freed, and an export's
// resident size grows far past what it holds (by some 450 MB at 1080p). A fixed threshold of
// 256 KB maps those blocks on their own, and at most four arenas serve the export's many
// threads; the pools keep the pictures that recur, so little is mapped twice. Transparent
// huge pages are turned off for the process: the encoder's frames leave them part-used.
// Any thread.
void limitCaching();

// Gives the pages that the arenas hold free back to the system. The drawing's many small
// blocks, freed out of order, leave whole pages free inside the arenas (some 25 MB at 1080p),
// which glibc keeps until asked. Any thread.
void giveBackFreed();

} // namespace velotrine::ExportHeap
