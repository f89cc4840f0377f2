#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace velotrine {

// Runs work once after a delay, cancellably: the loader's debounce. Tests replace it with one
// driven by their fake host clock. Main thread only.
class SingleShotScheduler {
public:
    virtual ~SingleShotScheduler() = default;
    // Returns a token for cancel(); the work runs on the main thread unless cancelled first.
    virtual std::uint64_t schedule(double seconds, std::function<void()> work) = 0;
    virtual void cancel(std::uint64_t token) = 0;
};

// The application's scheduler, over precise single-shot timers.
class TimerSingleShotScheduler final : public QObject, public SingleShotScheduler {
public:
    using QObject::QObject;
    ~TimerSingleShotScheduler() override;
    std::uint64_t schedule(double seconds, std::function<void()> work) override;
    void cancel(std::uint64_t token) override;

private:
    std::uint64_t m_next = 0;
    std::map<std::uint64_t, QTimer*> m_timers;
};

} // namespace velotrine
