#include "Platform/Capture/Wayland/PortalCursorFeed.h"

namespace velotrine {

const std::shared_ptr<PortalCursorFeed>& PortalCursorFeed::shared()
{
    static const auto feed = std::make_shared<PortalCursorFeed>();
    return feed;
}

void PortalCursorFeed::begin()
{
    std::lock_guard lock(m_mutex);
    m_active = true;
    m_location.reset();
    m_sprite.reset();
}

void PortalCursorFeed::end()
{
    std::lock_guard lock(m_mutex);
    m_active = false;
    m_location.reset();
    m_sprite.reset();
}

bool PortalCursorFeed::isActive() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void PortalCursorFeed::publishLocation(QPointF location)
{
    std::lock_guard lock(m_mutex);
    if (m_active)
        m_location = location;
}

void PortalCursorFeed::publishSprite(CapturedCursor sprite)
{
    std::lock_guard lock(m_mutex);
    if (m_active)
        m_sprite = std::move(sprite);
}

std::optional<QPointF> PortalCursorFeed::location() const
{
    std::lock_guard lock(m_mutex);
    return m_location;
}

std::optional<CapturedCursor> PortalCursorFeed::sprite() const
{
    std::lock_guard lock(m_mutex);
    return m_sprite;
}

} // namespace velotrine
