#pragma once

#include <cstdint>

namespace velotrine {

// The editor's canvas must never wait for a decode or a file read while it paints. Its paint
// marks its thread with a Scope; the decoders and the picture readers note each blocking read,
// and those made on a marked thread are counted, so tests can check that none happen.
namespace PaintPathReads {

// Marks the current thread as painting the editor's canvas while it lives (nests).
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A blocking decode or file read is about to happen on this thread. Any thread.
void noteBlockingRead();

// The blocking reads noted inside a Scope since the process started. Any thread.
std::uint64_t count();

} // namespace PaintPathReads

} // namespace velotrine
