#include "Platform/Media/PreviewPlaybackClock.h"

#include <algorithm>
#include <chrono>

namespace velotrine {

namespace {

double steadyClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Steering covers at most this much host time at once, so a long gap between two
// measurements does not turn into one large step.
constexpr double kLongestSteerGap = 0.1;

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
    return m_base + (m_host() - m_startHost) * m_rate;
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
    m_lastSteerHost = m_startHost;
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
    const double host = m_host();
    const double passed = std::clamp(host - m_lastSteerHost, 0.0, kLongestSteerGap);
    m_lastSteerHost = host;
    const double most = kSoundSteerRate * passed * m_rate;
    m_base += std::clamp(soundAhead, -most, most);
}

void PreviewPlaybackClock::leaveSound(std::uint64_t runId)
{
    std::lock_guard lock(m_mutex);
    if (!m_running || m_runId == 0 || (runId != 0 && runId != m_runId))
        return;
    m_runId = 0;
}

} // namespace velotrine
