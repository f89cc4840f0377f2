#include "Core/Utilities/HostClock.h"

#include <atomic>
#include <chrono>

namespace velotrine::HostClock {

namespace {

std::atomic<const std::function<double()>*> g_source { nullptr };

} // namespace

double now()
{
    if (const std::function<double()>* source = g_source.load(std::memory_order_acquire))
        return (*source)();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Override::Override(std::function<double()> source)
    : m_source(std::move(source))
{
    g_source.store(&m_source, std::memory_order_release);
}

Override::~Override() { g_source.store(nullptr, std::memory_order_release); }

} // namespace velotrine::HostClock
