#include "Platform/Capture/Camera/CameraPreviewFeed.h"

namespace velotrine {

void CameraPreviewFeed::publish(QImage picture)
{
    {
        std::lock_guard lock(m_mutex);
        m_latest = std::move(picture);
        ++m_serial;
    }
    std::lock_guard lock(m_listenerMutex);
    if (m_listener)
        m_listener();
}

QImage CameraPreviewFeed::latest() const
{
    std::lock_guard lock(m_mutex);
    return m_latest;
}

std::uint64_t CameraPreviewFeed::serial() const
{
    std::lock_guard lock(m_mutex);
    return m_serial;
}

void CameraPreviewFeed::setListener(std::function<void()> listener)
{
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

} // namespace velotrine
