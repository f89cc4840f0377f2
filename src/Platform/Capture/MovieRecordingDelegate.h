#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine {

// Hands a finished movie over once: between the end-of-recording callback of a device
// recording (any thread) and the finish that waits for it, in either order, with a timeout
// that resumes the wait without a file when the callback never comes. Whichever of the
// callback and the timeout comes second does nothing. Serves one recording.
class MovieRecordingDelegate : public std::enable_shared_from_this<MovieRecordingDelegate> {
public:
    using Continuation = std::function<void(std::optional<QString> url)>;
    // Runs a task after a delay on some other thread (the platform timer, or a test's).
    using Timer = std::function<void(std::chrono::milliseconds delay, std::function<void()> task)>;

    static constexpr std::chrono::milliseconds kTimeout { 15000 };

    explicit MovieRecordingDelegate(Timer timer, std::chrono::milliseconds timeout = kTimeout);

    // The waiting finish: resumed at once with the recorded URL when the recording already
    // completed; otherwise kept, and the timeout armed. The delegate is held weakly by the
    // timeout, so a delegate dropped before it fires is not kept alive.
    void completeOnce(Continuation continuation);
    // The first call completes the hand-over (recording `url` when given) and resumes a
    // waiting continuation outside the lock; later calls do nothing. Any thread.
    void resumeIfNeeded(std::optional<QString> url);
    // The platform's end-of-recording callback; an error is logged and the file still used.
    void didFinishRecording(const QString& url, const std::optional<QString>& error);

    bool didComplete() const;

    // A timer on a thread of its own per task, for the desktop.
    static Timer threadTimer();

private:
    Timer m_timer;
    std::chrono::milliseconds m_timeout;
    mutable std::mutex m_lock;
    Continuation m_continuation; // guarded by m_lock
    std::optional<QString> m_finishedURL; // guarded by m_lock; empty while not completed
    bool m_didComplete = false; // guarded by m_lock
};

} // namespace velotrine
