#pragma once

#include <cstddef>

namespace velotrine {

// Asks the kernel to back a large buffer with huge pages, so filling it from start to end
// (a document's text, its parsed form) takes a few hundred page faults instead of tens of
// thousands. Buffers under kLargePagesMinimum are left alone, as is a kernel that refuses.
inline constexpr std::size_t kLargePagesMinimum = std::size_t(8) << 20;
void adviseLargePages(const void* data, std::size_t bytes);

// A buffer of at least `bytes` for pixels that every frame sweeps row by row: from two huge
// pages on, aligned to one and advised as above, so that a pass over it does not miss the
// translation cache on every row. Freed with std::free; null when memory runs out.
void* allocateLargePaged(std::size_t bytes);

} // namespace velotrine
