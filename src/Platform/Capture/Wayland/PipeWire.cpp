#include "Platform/Capture/Wayland/PipeWire.h"

#include <pipewire/pipewire.h>

namespace velotrine::pipewire {

void ThreadLoopDeleter::operator()(pw_thread_loop* loop) const
{
    pw_thread_loop_stop(loop);
    pw_thread_loop_destroy(loop);
}

void ContextDeleter::operator()(pw_context* context) const { pw_context_destroy(context); }

void CoreDeleter::operator()(pw_core* core) const { pw_core_disconnect(core); }

void StreamDeleter::operator()(pw_stream* stream) const { pw_stream_destroy(stream); }

LoopLock::LoopLock(pw_thread_loop* loop)
    : m_loop(loop)
{
    pw_thread_loop_lock(m_loop);
}

LoopLock::~LoopLock() { pw_thread_loop_unlock(m_loop); }

} // namespace velotrine::pipewire
