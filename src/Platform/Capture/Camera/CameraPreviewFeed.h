#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <mutex>

namespace velotrine {

// The latest camera picture for the preview window: the sample thread publishes, the main
// thread reads when it paints. Only the newest picture is kept, so a slow painter skips
// frames instead of queueing them. Thread-safe.
class CameraPreviewFeed {
public:
    // Sample thread. Replaces the picture and tells the listener, if any.
    void publish(QImage picture);
    // Any thread. The newest picture (null before the first) and its serial number, which
    // goes up with every publish.
    QImage latest() const;
    std::uint64_t serial() const;

    // Called on the sample thread after each publish; it must only post work (the window
    // schedules one repaint). Setting none returns once no call is running any more.
    void setListener(std::function<void()> listener);

private:
    mutable std::mutex m_mutex;
    QImage m_latest; // guarded by m_mutex
    std::uint64_t m_serial = 0; // guarded by m_mutex
    std::mutex m_listenerMutex; // held while the listener runs
    std::function<void()> m_listener; // guarded by m_listenerMutex
};

} // namespace velotrine
