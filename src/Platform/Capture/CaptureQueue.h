#pragma once

#include "Core/Utilities/GuardedCall.h"
#include "Platform/Capture/CaptureThreadPriority.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velotrine {

// A serial work queue on a named thread of its own, at the capture's priority
// (raiseCaptureThreadPriority): tasks run one at a time in the order they were queued. Bounded tasks (video frames) are
// refused while `limit` of them wait, so a slow consumer loses frames instead of memory. Destruction runs what is
// queued, then joins. A task must not throw; one that does is stopped at the queue and its failure handed to
// `onTaskFailure` on the queue's thread (logged when there is none), and the queue goes on.
class CaptureQueue {
public:
    // `threadName` has at most 15 characters: Linux refuses longer thread names.
    explicit CaptureQueue(const char* threadName, GuardedFailureHandler onTaskFailure = {});
    ~CaptureQueue();
    CaptureQueue(const CaptureQueue&) = delete;
    CaptureQueue& operator=(const CaptureQueue&) = delete;

    // Any thread.
    void async(std::function<void()> task);
    // Any thread but the queue's: false (and the task dropped) when `limit` bounded tasks
    // are already waiting.
    bool tryAsyncBounded(std::function<void()> task, int limit);
    // Runs `task` on the queue and waits for it; must not be called on the queue itself.
    void sync(const std::function<void()>& task);
    // Bounded tasks waiting to run (the one running not counted). Any thread.
    int boundedWaiting() const;
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    // The scheduling the queue's thread got, known from construction. Any thread.
    CaptureThreadScheduling scheduling() const { return m_grant.scheduling; }
    const ThreadSchedulingGrant& schedulingGrant() const { return m_grant; }

private:
    struct Entry {
        std::function<void()> task;
        bool bounded = false;
    };
    void run(const char* threadName);

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    GuardedFailureHandler m_onTaskFailure; // queue thread only after construction
    std::deque<Entry> m_entries; // guarded by m_mutex
    int m_boundedWaiting = 0; // guarded by m_mutex
    bool m_closing = false; // guarded by m_mutex
    ThreadSchedulingGrant m_grant; // set by the queue's thread before construction ends, then read-only
    std::thread m_thread;
};

} // namespace velotrine
