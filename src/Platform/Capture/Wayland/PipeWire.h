#pragma once

// RAII for the PipeWire objects of a stream read on a thread loop. PipeWire's own headers stay
// in PipeWire.cpp and the files that call it.

#include <memory>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_stream;

namespace velotrine::pipewire {

struct ThreadLoopDeleter {
    void operator()(pw_thread_loop* loop) const; // stops the loop's thread, then frees it
};
struct ContextDeleter {
    void operator()(pw_context* context) const;
};
struct CoreDeleter {
    void operator()(pw_core* core) const; // disconnects
};
struct StreamDeleter {
    void operator()(pw_stream* stream) const;
};

using ThreadLoop = std::unique_ptr<pw_thread_loop, ThreadLoopDeleter>;
using Context = std::unique_ptr<pw_context, ContextDeleter>;
using Core = std::unique_ptr<pw_core, CoreDeleter>;
using Stream = std::unique_ptr<pw_stream, StreamDeleter>;

// Holds the thread loop's lock for a scope (its callbacks run under it).
class LoopLock {
public:
    explicit LoopLock(pw_thread_loop* loop);
    ~LoopLock();
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pw_thread_loop* m_loop;
};

} // namespace velotrine::pipewire
