#pragma once

#include <QLoggingCategory>
#include <QObject>

namespace velotrine {

// The performance log ("com.quillhaven.Velotrine" / "Performance").
struct PerfLog {
    static const QLoggingCategory& logger();
};

// Keeps the duration of the last automatic Smart Zoom generation for the views and logs
// every measurement. Main thread only; the application state owns the one monitor.
class PerformanceMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(double lastSmartZoomMs READ lastSmartZoomMs WRITE setLastSmartZoomMs NOTIFY lastSmartZoomMsChanged)

public:
    explicit PerformanceMonitor(QObject* parent = nullptr);

    // Milliseconds; 0 until the first measurement.
    double lastSmartZoomMs() const { return m_lastSmartZoomMs; }
    void setLastSmartZoomMs(double milliseconds);

    // Stores the measurement (observers hear only of a change) and logs it as
    // "Smart Zoom 12.3ms", every time.
    void recordSmartZoom(double durationMs);

signals:
    void lastSmartZoomMsChanged(double milliseconds);

private:
    double m_lastSmartZoomMs = 0;
};

} // namespace velotrine
