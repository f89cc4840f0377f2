#pragma once

#include "Support/FakeMediaProbe.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace velotrine::test {

// A probe whose answers wait until the test opens the gate.
class GatedMediaProbe final : public MediaProbe {
public:
    FakeMediaProbe answers;

    MediaAsset probe(const QString& path) const override
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
        return answers.probe(path);
    }
    std::optional<QSize> firstFrameSize(const QString& path) const override { return answers.firstFrameSize(path); }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool someoneWaits() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable int m_waiting = 0;
    bool m_open = false;
};

} // namespace velotrine::test
