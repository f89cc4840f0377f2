#include "Platform/Capture/MovieRecordingDelegate.h"

#include "Platform/Capture/DeviceScreenRecorder.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace velotrine {

MovieRecordingDelegate::MovieRecordingDelegate(Timer timer, std::chrono::milliseconds timeout)
    : m_timer(std::move(timer))
    , m_timeout(timeout)
{
}

void MovieRecordingDelegate::completeOnce(Continuation continuation)
{
    std::unique_lock lock(m_lock);
    if (m_didComplete) {
        const std::optional<QString> url = m_finishedURL;
        lock.unlock();
        continuation(url);
        return;
    }
    m_continuation = std::move(continuation);
    lock.unlock();
    std::weak_ptr<MovieRecordingDelegate> weak = weak_from_this();
    m_timer(m_timeout, [weak] {
        if (const std::shared_ptr<MovieRecordingDelegate> delegate = weak.lock())
            delegate->resumeIfNeeded(std::nullopt);
    });
}

void MovieRecordingDelegate::resumeIfNeeded(std::optional<QString> url)
{
    std::unique_lock lock(m_lock);
    if (m_didComplete)
        return;
    m_didComplete = true;
    if (url)
        m_finishedURL = std::move(url);
    Continuation continuation = std::exchange(m_continuation, nullptr);
    const std::optional<QString> finished = m_finishedURL;
    lock.unlock();
    if (continuation)
        continuation(finished);
}

void MovieRecordingDelegate::didFinishRecording(const QString& url, const std::optional<QString>& error)
{
    if (error)
        qCWarning(lcDevice, "[Velotrine] Device movie finish error: %s", qUtf8Printable(*error));
    resumeIfNeeded(url);
}

bool MovieRecordingDelegate::didComplete() const
{
    std::lock_guard lock(m_lock);
    return m_didComplete;
}

MovieRecordingDelegate::Timer MovieRecordingDelegate::threadTimer()
{
    // The timer's holder owns its sleeping thread: dropping the timer wakes and joins it, unless
    // the drop happens on that thread itself (its task let go of the last reference).
    struct Sleeper {
        std::jthread thread;
        ~Sleeper()
        {
            if (thread.joinable() && thread.get_id() == std::this_thread::get_id())
                thread.detach();
        }
    };
    auto sleeper = std::make_shared<Sleeper>();
    return [sleeper](std::chrono::milliseconds delay, std::function<void()> task) {
        // The task holds the delegate weakly, so the thread keeps nothing alive.
        sleeper->thread = std::jthread([delay, task = std::move(task)](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            if (!wake.wait_for(lock, stop, delay, [] { return false; }) && !stop.stop_requested())
                task();
        });
    };
}

} // namespace velotrine
