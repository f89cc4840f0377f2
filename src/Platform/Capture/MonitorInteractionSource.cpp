#include "Platform/Capture/MonitorInteractionSource.h"

namespace velotrine {

MonitorInteractionSource::MonitorInteractionSource(std::unique_ptr<InteractionMonitor> monitor)
    : m_monitor(std::move(monitor))
{
}

void MonitorInteractionSource::start(const CaptureCoordinateSpace& space, EventHandler onEvent, CursorHandler onCursor)
{
    m_monitor->setOnEvent(std::move(onEvent));
    m_monitor->setOnCursorSprite(std::move(onCursor));
    m_monitor->setCoordinateSpace(space);
    m_monitor->start();
}

void MonitorInteractionSource::markTimelineZero(std::int64_t frameTimestampNs)
{
    m_monitor->markTimelineZero(frameTimestampNs);
}

void MonitorInteractionSource::stop() { m_monitor->stop(); }

InteractionSourceFactory MonitorInteractionSource::platformFactory()
{
    return [] { return std::make_unique<MonitorInteractionSource>(makeInteractionMonitor()); };
}

} // namespace velotrine
