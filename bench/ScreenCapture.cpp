// Screen recording throughput: a busy 1080p, 1440p and 2160p screen under a private Xvfb,
// recorded at each capture quality for 60 s (VELOTRINE_BENCH_SECONDS overrides), 30 fps.
// Prints per run: sustained frame rate, lost frames, missed grabs, milliseconds per frame
// for grabbing, converting and encoding, CPU cores used by the recorder and by the X
// server, the encoder's steps to a faster setting, and the time the stop takes, with the
// machine's load. `--under-load` records only 1080p at each quality for 20 s while stress-ng
// keeps twice as many threads busy as there are cores, as a take beside a build does.
// `--only NAME` (1080p, 1440p, 2160p) records that screen alone. `--x-server-session own` starts
// the Xvfb in a session of its own, as a desktop's X server runs (BenchXvfb.h).

#include "Core/Models/CaptureQuality.h"
#include "Platform/Capture/CaptureSession.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/X11/Xcb.h"

#include "BenchLoad.h"
#include "BenchOptions.h"
#include "BenchXvfb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

using namespace velotrine;
using Clock = std::chrono::steady_clock;

namespace {

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double childCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Seconds the process's threads have waited on a run queue, ready but not running
// (the second field of /proc/PID/schedstat, summed over its threads).
double runQueueWaitSeconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(1).toDouble() / 1e9;
    }
    return total;
}

// Repaints a third of the screen with random rectangles 30 times a second, so the encoder
// sees changing content as on a real desktop.
class Painter {
public:
    Painter(const QByteArray& display, QSize size)
        : m_size(size)
        , m_thread([this, display] { run(display); })
    {
    }
    ~Painter()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run(const QByteArray& display)
    {
        const xcb::Connection connection = xcb::connect(display.constData());
        if (!connection)
            return;
        xcb_connection_t* c = connection.get();
        const xcb_window_t root = xcb::screenOf(c, 0)->root;
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, root, 0, nullptr);
        std::mt19937 random(7);
        auto next = Clock::now();
        while (!m_stop) {
            for (int i = 0; i < 20; ++i) {
                const std::uint32_t colour = random() & 0xffffff;
                xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
                const int w = int(random() % std::uint32_t(m_size.width() / 4)) + 8;
                const int h = int(random() % std::uint32_t(m_size.height() / 4)) + 8;
                const xcb_rectangle_t rect { std::int16_t(random() % std::uint32_t(m_size.width())),
                    std::int16_t(random() % std::uint32_t(m_size.height())), std::uint16_t(w), std::uint16_t(h) };
                xcb_poly_fill_rectangle(c, root, gc, 1, &rect);
            }
            xcb::reply(xcb_get_input_focus_reply, c, xcb_get_input_focus(c));
            next += std::chrono::milliseconds(33);
            std::this_thread::sleep_until(next);
        }
    }

    QSize m_size;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// False when the take failed.
bool measure(const char* label, QSize size, CaptureQuality quality, double seconds, bench::ServerSession serverSession)
{
    bench::Server server;
    if (!server.start(size, serverSession)) {
        std::printf("%s: Xvfb unavailable, skipped\n", label);
        return true;
    }
    Painter painter(server.display, size);
    CaptureBackend backend = CaptureBackend::platform();
    const QByteArray display = server.display;
    backend.makeScreenSource
        = [display](const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration) {
              return std::make_unique<X11ScreenSource>(filter, configuration, display);
          };
    CaptureSession session(backend);
    QTemporaryDir dir;
    CaptureStartRequest request;
    request.packageURL = dir.filePath(QStringLiteral("Bench.zephyrcut"));
    request.filter.displayFrame = QRectF(QPointF(0, 0), size);
    request.filter.contentRect = request.filter.displayFrame;
    request.configuration.width = size.width();
    request.configuration.height = size.height();
    request.captureQuality = quality;
    request.targetFps = 30;

    const double cpuBefore = processCpuSeconds();
    const double serverBefore = childCpuSeconds(server.process.processId());
    const double serverWaitBefore = runQueueWaitSeconds(server.process.processId());
    const auto started = Clock::now();
    const CaptureStreamConfiguration written = session.start(request);
    const auto end = started + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const auto stopping = Clock::now();
    QFuture<CaptureStopOutcome> stopped = session.stop();
    stopped.waitForFinished();
    const auto finished = Clock::now();
    const double wall = std::chrono::duration<double>(stopping - started).count();
    const double cpu = processCpuSeconds() - cpuBefore;
    const double serverCpu = childCpuSeconds(server.process.processId()) - serverBefore;
    const double serverWait = runQueueWaitSeconds(server.process.processId()) - serverWaitBefore;
    const CaptureStopOutcome outcome = stopped.result();
    const CaptureStatistics statistics = session.statistics();
    if (outcome.error) {
        std::printf("%s: failed: %s\n", label, outcome.error->what());
        return false;
    }
    const double frames = double(std::max<std::int64_t>(1, statistics.framesWritten));
    const double grabbed = double(std::max<std::int64_t>(1, statistics.source.framesDelivered));
    std::printf("%s: output %dx%d\n", label, written.width, written.height);
    std::printf("%s: sustained %.2f fps\n", label, double(statistics.framesWritten) / wall);
    const CaptureFrameCounts counts = statistics.frameCounts();
    std::printf("%s: delivered %lld frames\n", label, static_cast<long long>(counts.delivered));
    const ScreenSourceStatistics& source = statistics.source;
    std::printf("%s: dropped %lld frames (%lld refused by the queue or writer, %lld grab times skipped, %lld "
                "without a buffer, %lld with the X server behind)\n",
        label, static_cast<long long>(counts.dropped),
        static_cast<long long>(
            counts.dropped - source.ticksMissed - source.ticksWithoutBuffer - source.ticksServerBehind),
        static_cast<long long>(source.ticksMissed), static_cast<long long>(source.ticksWithoutBuffer),
        static_cast<long long>(source.ticksServerBehind));
    std::printf("%s: late %lld frames\n", label, static_cast<long long>(counts.late));
    std::printf("%s: encoder stepped faster %d times, ended on rung %d\n", label, statistics.encoderFasterSteps,
        statistics.encoderRung);
    std::printf("%s: grab %.2f ms/frame\n", label, statistics.source.grabMilliseconds / grabbed);
    std::printf("%s: convert %.2f ms/frame\n", label, statistics.convertMilliseconds / frames);
    std::printf("%s: encode %.2f ms/frame\n", label, statistics.encodeMilliseconds / frames);
    std::printf("%s: recorder CPU %.2f cores\n", label, cpu / wall);
    std::printf("%s: X server CPU %.2f cores\n", label, serverCpu / wall);
    std::printf("%s: X server waited for a core %.2f ms/frame\n", label, serverWait * 1e3 / grabbed);
    std::printf("%s: stop %.0f ms\n", label, std::chrono::duration<double, std::milli>(finished - stopping).count());
    std::printf("%s: load %s\n", label, qPrintable(bench::machineLoad()));
    std::fflush(stdout);
    return true;
}

// stress-ng with `workers` busy threads until it ends, stopped by its own pid.
class StressLoad {
public:
    explicit StressLoad(int workers)
    {
        m_process.setProgram(QStringLiteral("stress-ng"));
        m_process.setArguments({ QStringLiteral("--cpu"), QString::number(workers), QStringLiteral("--quiet") });
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted())
            std::printf("load: stress-ng unavailable (%s)\n", qPrintable(m_process.errorString()));
    }
    ~StressLoad()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate(); // SIGTERM to stress-ng's own pid; it ends its workers
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool underLoad = arguments.contains(QStringLiteral("--under-load"));
    const qsizetype only = arguments.indexOf(QStringLiteral("--only"));
    const QString onlyScreen = only >= 0 ? arguments.value(only + 1) : QString();
    const qsizetype sessionArgument = arguments.indexOf(QStringLiteral("--x-server-session"));
    const bench::ServerSession session = sessionArgument >= 0 && arguments.value(sessionArgument + 1) == u"own"
        ? bench::ServerSession::own
        : bench::ServerSession::benchmarks;
    const double seconds = qEnvironmentVariableIsSet("VELOTRINE_BENCH_SECONDS")
        ? qEnvironmentVariable("VELOTRINE_BENCH_SECONDS").toDouble()
        : (underLoad ? 20.0 : bench::fullOrSmoke(60.0, 0.5));
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("machine: %u cores, %.0f s per take, load %s; X server in %s session, recorder as uid %u\n", cores,
        seconds, qPrintable(bench::machineLoad(3)),
        session == bench::ServerSession::own ? "its own" : "the benchmark's", unsigned(::getuid()));
    const struct {
        const char* name;
        QSize size;
    } screens[] = { { "1080p", QSize(1920, 1080) }, { "1440p", QSize(2560, 1440) }, { "2160p", QSize(3840, 2160) } };
    std::vector<CaptureQuality> qualities { CaptureQuality::compact, CaptureQuality::balanced, CaptureQuality::max };
    if (bench::smokeRun())
        qualities.resize(1);
    bool failed = false;
    if (underLoad) {
        for (CaptureQuality quality : qualities) {
            const StressLoad stress(int(2 * cores));
            if (stress.running())
                std::printf("load: stress-ng --cpu %u, pid %lld\n", 2 * cores, static_cast<long long>(stress.pid()));
            const QByteArray label = QByteArray("1080p under load ") + enumName(quality).toLatin1();
            failed |= !measure(label.constData(), screens[0].size, quality, seconds, session);
        }
        return failed ? 1 : 0;
    }
    for (const auto& screen : screens) {
        if (!onlyScreen.isEmpty() && onlyScreen != QLatin1String(screen.name))
            continue;
        for (CaptureQuality quality : qualities) {
            const QByteArray label = QByteArray(screen.name) + ' ' + enumName(quality).toLatin1();
            failed |= !measure(label.constData(), screen.size, quality, seconds, session);
        }
        if (bench::smokeRun())
            break; // the smallest screen alone
    }
    return failed ? 1 : 0;
}
