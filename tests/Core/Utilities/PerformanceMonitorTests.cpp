#include "Core/Utilities/PerformanceMonitor.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QStringList g_lines;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtInfoMsg && QByteArray(context.category) == "com.quillhaven.Velotrine.Performance")
        g_lines.append(message);
}

TEST(PerformanceMonitor, recordSmartZoom_logsOneDecimalAndNotifiesOnChangeOnly)
{
    g_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    PerformanceMonitor monitor;
    EXPECT_EQ(monitor.lastSmartZoomMs(), 0.0);
    int changes = 0;
    QObject::connect(&monitor, &PerformanceMonitor::lastSmartZoomMsChanged, [&] { ++changes; });
    {
        test::ScopedLocale german("de_DE.UTF-8");
        monitor.recordSmartZoom(12.345);
        monitor.recordSmartZoom(12.345);
        monitor.recordSmartZoom(0.04);
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(monitor.lastSmartZoomMs(), 0.04);
    EXPECT_EQ(g_lines,
        (QStringList { QStringLiteral("Smart Zoom 12.3ms"), QStringLiteral("Smart Zoom 12.3ms"),
            QStringLiteral("Smart Zoom 0.0ms") }));
}

} // namespace
} // namespace velotrine
