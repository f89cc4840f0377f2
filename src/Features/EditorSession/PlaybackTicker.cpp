#include "Features/EditorSession/PlaybackTicker.h"

#include "Features/EditorSession/PlaybackFrameClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace velotrine {

namespace {

// The rate of a listener that keeps the ticker running.
constexpr double kListenerRate = 60;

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
        // The deadline is this tick's due time until the next is scheduled.
        runTick(steadySeconds() - m_deadlineSeconds);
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
    for (const Listener& listener : m_listeners)
        if (listener.keepsRunning) {
            wanted = true;
            rate = std::max(rate, kListenerRate);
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

void PlaybackTicker::tick() { runTick(std::nullopt); }

void PlaybackTicker::runTick(std::optional<double> lateSeconds)
{
    // Copies: a tick may show, hide or destroy clocks.
    const std::vector<QPointer<PlaybackFrameClock>> clocks = m_clocks;
    for (const auto& clock : clocks) {
        if (clock)
            clock->tick(lateSeconds);
    }
    const std::vector<Listener> listeners = m_listeners;
    for (const Listener& listener : listeners)
        if (std::any_of(m_listeners.begin(), m_listeners.end(),
                [id = listener.id](const Listener& entry) { return entry.id == id; }))
            listener.callback();
}

int PlaybackTicker::addTickListener(std::function<void()> listener, bool keepsRunning)
{
    const int id = m_nextListenerID++;
    m_listeners.push_back(Listener { id, std::move(listener), keepsRunning });
    if (keepsRunning)
        refresh();
    return id;
}

void PlaybackTicker::removeTickListener(int id)
{
    const bool kept = std::any_of(m_listeners.begin(), m_listeners.end(),
        [id](const Listener& entry) { return entry.id == id && entry.keepsRunning; });
    std::erase_if(m_listeners, [id](const Listener& entry) { return entry.id == id; });
    if (kept)
        refresh();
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
