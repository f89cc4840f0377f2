#include "Platform/Media/PreviewPlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace velotrine {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PreviewPlaybackClock::PreviewPlaybackClock(HeardSeconds heard)
    : m_heard(std::move(heard))
{
}

double PreviewPlaybackClock::now() const
{
    std::lock_guard lock(m_mutex);
    return nowLocked();
}

double PreviewPlaybackClock::nowLocked() const
{
    if (!m_running)
        return m_base;
    const double elapsed = (steadySeconds() - m_startSteady) * m_rate;
    // The server's interpolation can run ahead for a moment after a start; the sound can
    // never have been heard for longer than it has been playing.
    if (m_runId != 0 && m_heard)
        return m_base + std::min(m_heard(m_runId), elapsed);
    return m_base + elapsed;
}

bool PreviewPlaybackClock::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

double PreviewPlaybackClock::rate() const
{
    std::lock_guard lock(m_mutex);
    return m_running ? m_rate : 0.0;
}

bool PreviewPlaybackClock::followsSound() const
{
    std::lock_guard lock(m_mutex);
    return m_running && m_runId != 0;
}

std::uint64_t PreviewPlaybackClock::runId() const
{
    std::lock_guard lock(m_mutex);
    return m_runId;
}

void PreviewPlaybackClock::start(double seconds, double rate, std::uint64_t runId)
{
    std::lock_guard lock(m_mutex);
    m_base = seconds;
    m_rate = rate;
    m_running = true;
    m_runId = runId;
    m_startSteady = steadySeconds();
}

void PreviewPlaybackClock::hold(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_base = seconds;
    m_running = false;
    m_runId = 0;
}

void PreviewPlaybackClock::leaveSound(std::uint64_t runId)
{
    std::lock_guard lock(m_mutex);
    if (!m_running || m_runId == 0 || (runId != 0 && runId != m_runId))
        return;
    const double at = nowLocked();
    m_base = at;
    m_runId = 0;
    m_startSteady = steadySeconds();
}

} // namespace velotrine
