#include "Core/Utilities/PerformanceMonitor.h"

#include "Core/Utilities/NumberText.h"

namespace velotrine {

const QLoggingCategory& PerfLog::logger()
{
    static const QLoggingCategory category("com.quillhaven.Velotrine.Performance");
    return category;
}

PerformanceMonitor::PerformanceMonitor(QObject* parent)
    : QObject(parent)
{
}

void PerformanceMonitor::setLastSmartZoomMs(double milliseconds)
{
    if (m_lastSmartZoomMs == milliseconds)
        return;
    m_lastSmartZoomMs = milliseconds;
    emit lastSmartZoomMsChanged(milliseconds);
}

void PerformanceMonitor::recordSmartZoom(double durationMs)
{
    setLastSmartZoomMs(durationMs);
    qCInfo(PerfLog::logger()).noquote() << QStringLiteral("Smart Zoom %1ms").arg(fixedQText(durationMs, 1));
}

} // namespace velotrine

#include "moc_PerformanceMonitor.cpp"
