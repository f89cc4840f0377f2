// Cost of recording input: CPU time per emitted event and total CPU of the monitor while the
// pointer moves at 60 Hz, under an Xvfb of its own driven by xdotool (relative motion, which
// goes through the input devices as a real mouse does). Also the pure core's cost per event
// and the cost of one uncached cursor snapshot (image transfer, PNG, id), which the serial
// cache saves on every event. Usage: bench_InteractionMonitor [seconds] (default 60).

#include "BenchOptions.h"
#include "Platform/Capture/InteractionMonitorCore.h"
#include "Platform/Capture/X11/X11CursorImage.h"
#include "Platform/Capture/X11/X11InteractionMonitor.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace velotrine;

namespace {

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class CachedEnvironment final : public InteractionEnvironment {
public:
    std::int64_t nowNs = 0;
    QPointF pointer;
    CapturedCursor cursor { QStringLiteral("1"), QByteArray(400, 'p'), 0.4375, 0.4375 };
    std::int64_t monotonicNowNs() override { return nowNs; }
    QPointF pointerLocation() override { return pointer; }
    std::optional<CapturedCursor> snapshotCursor() override { return cursor; }
    CursorAppearance cursorAppearance() override { return { QStringLiteral("left_ptr"), QSize(16, 16) }; }
};

void benchCore()
{
    CachedEnvironment environment;
    InteractionMonitorCore core(environment);
    core.coordinateSpace = CaptureCoordinateSpace { QRectF(0, 0, 1920, 1080) };
    QList<InteractionEvent> events;
    core.onEvent = [&](const InteractionEvent& event) { events.append(event); };
    core.start();
    const int kEvents = bench::fullOrSmoke(200000, 10);
    events.reserve(kEvents);
    const double before = processCpuSeconds();
    for (int i = 0; i < kEvents; ++i) {
        environment.nowNs += 17'000'000;
        environment.pointer = QPointF((i * 3) % 1920, (i / 7) % 1080);
        core.samplePointerIfMoved();
    }
    const double cpu = processCpuSeconds() - before;
    std::printf("core CPU per emitted move: %.2f us (%lld events)\n", cpu * 1e6 / double(events.size()),
        qlonglong(events.size()));
}

void benchUncachedSnapshot()
{
    const xcb::Connection connection = xcb::connect();
    if (!connection || !initXFixes(connection.get()))
        return;
    const int kSnapshots = bench::fullOrSmoke(2000, 1);
    const double before = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < kSnapshots; ++i) {
        if (!snapshotCurrentCursor(connection.get()))
            return;
    }
    std::printf("uncached cursor snapshot CPU: %.1f us\n", (processCpuSeconds() - before) * 1e6 / kSnapshots);
    std::printf("uncached cursor snapshot wall: %.1f us\n", double(wall.nsecsElapsed()) / 1e3 / kSnapshots);
}

QStringList circleOfMoves(double seconds)
{
    // 60 relative steps a second around a circle of radius 200 px.
    QStringList arguments;
    const int steps = int(std::lround(seconds * 60));
    double x = 0;
    double y = 0;
    for (int i = 1; i <= steps; ++i) {
        const double angle = 2 * M_PI * i / 120.0;
        const double nx = 200 * std::cos(angle);
        const double ny = 200 * std::sin(angle);
        const int dx = int(std::lround(nx - x));
        const int dy = int(std::lround(ny - y));
        x += dx;
        y += dy;
        arguments << QStringLiteral("mousemove_relative") << QStringLiteral("--") << QString::number(dx)
                  << QString::number(dy) << QStringLiteral("sleep") << QStringLiteral("0.0166");
    }
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : bench::fullOrSmoke(60.0, 0.2);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QProcess server;
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x720x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
            QStringLiteral("-noreset") });
    QByteArray number;
    for (int i = 0; i < 50 && !number.contains('\n'); ++i) {
        server.waitForReadyRead(200);
        number += server.readAllStandardOutput();
    }
    if (number.trimmed().isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    const QByteArray display = ":" + number.trimmed();
    qputenv("DISPLAY", display);

    QGuiApplication app(argc, argv);
    benchCore();
    benchUncachedSnapshot();

    QProcess::execute(
        QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("360") });
    X11InteractionMonitor monitor;
    QList<InteractionEvent> events; // collected as a capture session keeps them
    QList<CapturedCursor> sprites;
    monitor.setCoordinateSpace(CaptureCoordinateSpace { QRectF(0, 0, 1280, 720) });
    monitor.setOnEvent([&](const InteractionEvent& event) { events.append(event); });
    monitor.setOnCursorSprite([&](const CapturedCursor& sprite) { sprites.append(sprite); });
    monitor.start();
    if (!monitor.isListening()) {
        std::fprintf(stderr, "the monitor did not connect\n");
        return 1;
    }

    // At rest only the 60 Hz sampler runs.
    const double idleBefore = processCpuSeconds();
    const int idleMs = bench::fullOrSmoke(3000, 100);
    QEventLoop idle;
    QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleCpu = processCpuSeconds() - idleBefore;
    events.clear();

    QProcess driver;
    driver.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    // Let the last reports arrive after the driver ends.
    QObject::connect(&driver, &QProcess::finished, &loop, [&] { QTimer::singleShot(200, &loop, &QEventLoop::quit); });
    driver.start(QStringLiteral("xdotool"), circleOfMoves(seconds));
    loop.exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = processCpuSeconds() - cpuBefore;
    monitor.stop();

    const double perEvent = events.isEmpty() ? 0 : cpu / double(events.size());
    std::printf("resting pointer CPU share of one core: %.3f %%\n", idleCpu / (idleMs / 1000.0) * 100);
    std::printf("run length: %.1f s\n", elapsed);
    std::printf("emitted events: %lld\n", qlonglong(events.size()));
    std::printf("emitted events per second: %.1f Hz\n", double(events.size()) / elapsed);
    std::printf("cursor sprites: %lld\n", qlonglong(sprites.size()));
    std::printf("monitor process CPU: %.1f ms\n", cpu * 1e3);
    std::printf("monitor process CPU share of one core: %.3f %%\n", cpu / elapsed * 100);
    std::printf("CPU per emitted event: %.1f us\n", perEvent * 1e6);
    std::printf("CPU for 60 s at this rate: %.1f ms\n", cpu / elapsed * 60 * 1e3);

    server.terminate();
    server.waitForFinished(3000);
    return 0;
}
