#include "Features/Editor/Preview/SingleShotScheduler.h"

#include <QTimer>

#include <cmath>

namespace velotrine {

TimerSingleShotScheduler::~TimerSingleShotScheduler() = default; // the timers are children

std::uint64_t TimerSingleShotScheduler::schedule(double seconds, std::function<void()> work)
{
    const std::uint64_t token = ++m_next;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, token, work = std::move(work)] {
        cancel(token);
        work();
    });
    m_timers[token] = timer;
    timer->start(int(std::lround(std::max(seconds, 0.0) * 1000.0)));
    return token;
}

void TimerSingleShotScheduler::cancel(std::uint64_t token)
{
    const auto found = m_timers.find(token);
    if (found == m_timers.end())
        return;
    found->second->stop();
    found->second->deleteLater();
    m_timers.erase(found);
}

} // namespace velotrine
