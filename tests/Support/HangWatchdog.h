#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace velotrine::test {

// Guards calls that must not hang (a FIFO, a link to /dev/zero, a pathological text) while
// it lives. How long they take depends on the machine and is no test's business; a call
// that has not returned after the long ceiling fails the test and ends the process, instead
// of stalling the run until its time-out.
class HangWatchdog {
public:
    explicit HangWatchdog(const char* what, std::chrono::seconds ceiling = std::chrono::seconds(30))
        : m_thread([this, what, ceiling] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, ceiling, [this] { return m_done; })) {
                std::fprintf(
                    stderr, "Failure: %s did not end within %lld s\n", what, static_cast<long long>(ceiling.count()));
                std::fflush(nullptr);
                std::_Exit(1);
            }
        })
    {
    }
    ~HangWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false; // guarded by m_mutex
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace velotrine::test
