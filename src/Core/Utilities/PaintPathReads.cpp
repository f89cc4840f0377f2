#include "Core/Utilities/PaintPathReads.h"

#include <atomic>

namespace velotrine::PaintPathReads {

namespace {

thread_local int paintPathDepth = 0;
std::atomic<std::uint64_t> paintPathReadCount { 0 };

} // namespace

Scope::Scope() { ++paintPathDepth; }

Scope::~Scope() { --paintPathDepth; }

void noteBlockingRead()
{
    if (paintPathDepth > 0)
        ++paintPathReadCount;
}

std::uint64_t count() { return paintPathReadCount.load(); }

} // namespace velotrine::PaintPathReads
