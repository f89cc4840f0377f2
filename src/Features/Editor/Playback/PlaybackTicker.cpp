#include "Features/Editor/Playback/PlaybackTicker.h"

#include "Features/Editor/Playback/PlaybackFrameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velotrine {

namespace {

// The timer follows the real clock: the fake host clock of tests must not stall it.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

PlaybackTicker::PlaybackTicker()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        tick();
        scheduleNext();
    });
}

PlaybackTicker& PlaybackTicker::shared()
{
    static PlaybackTicker* ticker = new PlaybackTicker();
    return *ticker;
}

void PlaybackTicker::attach(PlaybackFrameClock* clock)
{
    std::erase_if(m_clocks, [](const QPointer<PlaybackFrameClock>& c) { return c.isNull(); });
    if (std::find(m_clocks.begin(), m_clocks.end(), clock) == m_clocks.end())
        m_clocks.emplace_back(clock);
    refresh();
}

void PlaybackTicker::detach(PlaybackFrameClock* clock)
{
    std::erase_if(m_clocks, [clock](const QPointer<PlaybackFrameClock>& c) { return c.isNull() || c == clock; });
    refresh();
}

void PlaybackTicker::refresh()
{
    bool wanted = false;
    double rate = 0;
    for (const auto& clock : m_clocks) {
        if (clock && clock->wantsRunning()) {
            wanted = true;
            rate = std::max(rate, clock->frameRateRange().preferred);
        }
    }
    if (!wanted) {
        m_running = false;
        m_timer.stop();
        return;
    }
    m_rate = rate;
    if (!m_running) {
        m_running = true;
        m_deadlineSeconds = steadySeconds();
        scheduleNext();
    }
}

void PlaybackTicker::tick()
{
    // Copies: a tick may show, hide or destroy clocks.
    const std::vector<QPointer<PlaybackFrameClock>> clocks = m_clocks;
    for (const auto& clock : clocks) {
        if (clock)
            clock->tick();
    }
    const auto listeners = m_listeners;
    for (const auto& [id, listener] : listeners)
        if (std::any_of(
                m_listeners.begin(), m_listeners.end(), [id = id](const auto& entry) { return entry.first == id; }))
            listener();
}

int PlaybackTicker::addTickListener(std::function<void()> listener)
{
    const int id = m_nextListenerID++;
    m_listeners.emplace_back(id, std::move(listener));
    return id;
}

void PlaybackTicker::removeTickListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void PlaybackTicker::scheduleNext()
{
    if (!m_running)
        return;
    m_timer.start(nextWaitMs(m_deadlineSeconds, steadySeconds(), m_rate));
}

int PlaybackTicker::nextWaitMs(double& deadlineSeconds, double nowSeconds, double rate)
{
    const double period = 1.0 / std::max(rate, 1.0);
    deadlineSeconds += period;
    // After a stall (a long frame, a suspended process) start afresh rather than catch up.
    if (deadlineSeconds < nowSeconds - period)
        deadlineSeconds = nowSeconds + period;
    const double waitMs = std::max(0.0, (deadlineSeconds - nowSeconds) * 1000.0);
    return int(std::lround(waitMs));
}

} // namespace velotrine

#include "moc_PlaybackTicker.cpp"
