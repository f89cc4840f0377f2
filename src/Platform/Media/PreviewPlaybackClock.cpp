#include "Platform/Media/PreviewPlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace velotrine {

namespace {

double steadyClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PreviewPlaybackClock::PreviewPlaybackClock(HostSeconds host)
    : m_host(host ? std::move(host) : HostSeconds(steadyClockSeconds))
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
    return m_base + (m_host() - m_startHost) * m_rate * (1 + m_skew);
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

double PreviewPlaybackClock::hostSeconds() const
{
    std::lock_guard lock(m_mutex);
    return m_host();
}

void PreviewPlaybackClock::start(double seconds, double rate, std::uint64_t runId)
{
    std::lock_guard lock(m_mutex);
    m_base = seconds;
    m_rate = rate;
    m_running = true;
    m_runId = runId;
    m_startHost = m_host();
    m_skew = 0;
}

void PreviewPlaybackClock::hold(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_base = seconds;
    m_running = false;
    m_runId = 0;
}

void PreviewPlaybackClock::steer(std::uint64_t runId, double soundAhead)
{
    std::lock_guard lock(m_mutex);
    if (!m_running || runId == 0 || runId != m_runId)
        return;
    // Anchored anew where it is, so the change of rate moves nothing already shown.
    const double host = m_host();
    m_base += (host - m_startHost) * m_rate * (1 + m_skew);
    m_startHost = host;
    m_skew = std::clamp(soundAhead / (kSoundSteerSeconds * m_rate), -kSoundSteerRate, kSoundSteerRate);
}

void PreviewPlaybackClock::leaveSound(std::uint64_t runId)
{
    std::lock_guard lock(m_mutex);
    if (!m_running || m_runId == 0 || (runId != 0 && runId != m_runId))
        return;
    const double host = m_host();
    m_base += (host - m_startHost) * m_rate * (1 + m_skew);
    m_startHost = host;
    m_skew = 0;
    m_runId = 0;
}

} // namespace velotrine
