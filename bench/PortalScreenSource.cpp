// The ScreenCast portal's screen source beside the X11 one, 1280x720 at 30 fps for 60 s each
// (VELOTRINE_BENCH_SECONDS overrides), in one run: frames handed on, frames that came from
// PipeWire, grab ticks missed, and the recorder's CPU milliseconds per frame handed on. The
// portal half needs a Wayland desktop with the portal: run it inside
// scripts/wayland-desktop/wayland-desktop.sh --run; the X11 half uses a private Xvfb.

#include "BenchOptions.h"
#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/X11/X11ScreenSource.h"

#include "BenchXvfb.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>

using namespace velotrine;

namespace {

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Run {
    std::int64_t frames = 0;
    ScreenSourceStatistics statistics;
    double cpuSeconds = 0;
    QString error;
};

Run measure(ScreenSource& source, double seconds)
{
    std::atomic<std::int64_t> frames { 0 };
    Run run;
    const double cpuBefore = processCpuSeconds();
    source.start([&frames](CaptureFrame&&) { ++frames; }, [&run](const QString& message) { run.error = message; });
    QEventLoop wait;
    QTimer::singleShot(int(seconds * 1000), &wait, &QEventLoop::quit);
    wait.exec();
    source.stop();
    run.cpuSeconds = processCpuSeconds() - cpuBefore;
    run.frames = frames.load();
    run.statistics = source.statistics();
    return run;
}

void print(const char* name, const Run& run, double seconds)
{
    std::printf("%s frames handed on: %lld of %.0f\n", name, static_cast<long long>(run.frames), seconds * 30);
    std::printf("%s grab ticks missed: %lld\n", name, static_cast<long long>(run.statistics.ticksMissed));
    std::printf("%s cpu per frame: %.3f ms\n", name, run.frames ? run.cpuSeconds * 1000 / double(run.frames) : 0.0);
    if (!run.error.isEmpty())
        std::printf("%s error: %s\n", name, qPrintable(run.error));
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication application(argc, argv);
    const double seconds = qEnvironmentVariableIsSet("VELOTRINE_BENCH_SECONDS")
        ? qEnvironmentVariable("VELOTRINE_BENCH_SECONDS").toDouble()
        : bench::fullOrSmoke(60.0, 0.3);
    CaptureStreamConfiguration configuration;
    configuration.minimumFrameIntervalSeconds = 1.0 / 30;

    bench::Server server;
    if (!server.start(QSize(1280, 720))) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    X11ScreenSource x11({}, configuration, server.display);
    const Run x11Run = measure(x11, seconds);
    print("x11", x11Run, seconds);

    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::printf(
            "portal: skipped (no Wayland desktop; run inside scripts/wayland-desktop/wayland-desktop.sh --run)\n");
        return 0;
    }
    PipeWireScreenSource portal({}, configuration, [] { return PortalScreenCast::open({}); });
    const Run portalRun = measure(portal, seconds);
    print("portal", portalRun, seconds);
    std::printf("portal frames from PipeWire: %lld\n", static_cast<long long>(portal.framesReceived()));
    if (x11Run.frames && portalRun.frames)
        std::printf("portal/x11 cpu per frame: %.2f x\n",
            (portalRun.cpuSeconds / double(portalRun.frames)) / (x11Run.cpuSeconds / double(x11Run.frames)));
    return portalRun.error.isEmpty() ? 0 : 1;
}
