#include "Platform/Capture/CaptureQueue.h"

#include <pthread.h>

namespace velotrine {

CaptureQueue::CaptureQueue(const char* threadName, GuardedFailureHandler onTaskFailure)
    : m_onTaskFailure(std::move(onTaskFailure))
    , m_thread([this, threadName] { run(threadName); })
{
    sync([] {}); // the thread has its scheduling once it runs a task
}

CaptureQueue::~CaptureQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    m_thread.join();
}

void CaptureQueue::async(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back({ std::move(task), false });
    }
    m_ready.notify_one();
}

bool CaptureQueue::tryAsyncBounded(std::function<void()> task, int limit)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_boundedWaiting >= limit)
            return false;
        ++m_boundedWaiting;
        m_entries.push_back({ std::move(task), true });
    }
    m_ready.notify_one();
    return true;
}

int CaptureQueue::boundedWaiting() const
{
    std::lock_guard lock(m_mutex);
    return m_boundedWaiting;
}

void CaptureQueue::sync(const std::function<void()>& task)
{
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    async([&] {
        // The waiter is released even when the task fails.
        struct Release {
            std::mutex& mutex;
            std::condition_variable& changed;
            bool& done;
            ~Release()
            {
                std::lock_guard lock(mutex);
                done = true;
                changed.notify_all();
            }
        } release { doneMutex, doneChanged, done };
        task();
    });
    std::unique_lock lock(doneMutex);
    doneChanged.wait(lock, [&] { return done; });
}

void CaptureQueue::run(const char* threadName)
{
    pthread_setname_np(pthread_self(), threadName);
    m_grant = raiseCaptureThreadPriority();
    for (;;) {
        Entry entry;
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_closing || !m_entries.empty(); });
            if (m_entries.empty())
                return;
            entry = std::move(m_entries.front());
            m_entries.pop_front();
            if (entry.bounded)
                --m_boundedWaiting;
        }
        guardedCall(entry.task, m_onTaskFailure);
    }
}

} // namespace velotrine
