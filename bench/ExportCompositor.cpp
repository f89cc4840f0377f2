// The export compositor's general (CPU) path on the standard frame: gradient background,
// rounded plate with drop shadow, zoom 2x with motion blur, cursor. Milliseconds per frame on
// one thread at 1080p and 4K, then frames per second with 1, 2, 4 and 8 requests in flight
// (each request on one thread). Set VELOTRINE_BENCH_DUMP to a folder to save the frames.
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "Core/Models/VelotrineProject.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best wall time of a frame, and the processor time of the frames of that round.
std::pair<double, double> msPerFrame(QSize size)
{
    const ExportRenderSnapshot snapshot = standardSnapshot(size);
    const QImage source = screenPicture(size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    const ZoomLayout::Frame camera = standardCamera();
    for (int i = 0, warmUps = bench::fullOrSmoke(3, 1); i < warmUps; ++i)
        ExportFrameRenderer::renderCPU(&source, frame, 1.0, snapshot, {}, camera);
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        frame.save(QString::fromUtf8(dump) + QStringLiteral("/standard-%1.png").arg(size.height()));
    double best = 1e300;
    double bestCpu = 1e300;
    for (int round = 0, rounds = bench::fullOrSmoke(5, 1); round < rounds; ++round) {
        const int frames = bench::fullOrSmoke(10, 1);
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        for (int i = 0; i < frames; ++i)
            ExportFrameRenderer::renderCPU(&source, frame, 1.0 + i / 30.0, snapshot, {}, camera);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames);
        bestCpu = std::min(bestCpu, (threadCpuMs() - cpuStart) / frames);
    }
    return { best, bestCpu };
}

struct Throughput {
    double framesPerSecond = 0;
    double cpuMsPerFrame = 0; // processor time each frame took on its thread
};

// A loaded machine lowers the frame rate but not the processor time of a frame: that stays
// flat as requests are added unless the requests hold each other up.
Throughput throughput(QSize size, int inFlight)
{
    const ExportRenderSnapshot snapshot = standardSnapshot(size);
    const QImage source = screenPicture(size);
    const ZoomLayout::Frame camera = standardCamera();
    const int total = bench::fullOrSmoke(24 * inFlight + 48, inFlight);
    std::atomic<int> next { 0 };
    std::atomic<long long> cpuMicroseconds { 0 };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < inFlight; ++t) {
        threads.emplace_back([&] {
            QImage frame(size, QImage::Format_ARGB32_Premultiplied);
            const double cpuStart = threadCpuMs();
            for (int i = next++; i < total; i = next++)
                ExportFrameRenderer::renderCPU(&source, frame, 1.0 + i / 30.0, snapshot, {}, camera);
            cpuMicroseconds += (long long)((threadCpuMs() - cpuStart) * 1000);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return { total / std::chrono::duration<double>(Clock::now() - start).count(),
        cpuMicroseconds.load() / 1000.0 / total };
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    std::vector<std::pair<const char*, QSize>> sizes { { "1080p", QSize(1920, 1080) } };
    if (!bench::smokeRun())
        sizes.emplace_back("4k", QSize(3840, 2160));
    for (const auto& [name, size] : sizes) {
        const auto [wall, cpu] = msPerFrame(size);
        std::printf("cpu_path_%s_single_thread: %.2f ms/frame\n", name, wall);
        std::printf("cpu_path_%s_single_thread_cpu_time: %.2f ms/frame\n", name, cpu);
    }
    double single = 0;
    for (const int inFlight : bench::smokeRun() ? std::vector<int> { 1, 2 } : std::vector<int> { 1, 2, 4, 8 }) {
        const Throughput measured = throughput(QSize(1920, 1080), inFlight);
        if (inFlight == 1)
            single = measured.framesPerSecond;
        std::printf("cpu_path_1080p_%d_in_flight: %.1f fps (%.2fx)\n", inFlight, measured.framesPerSecond,
            measured.framesPerSecond / single);
        std::printf("cpu_path_1080p_%d_in_flight_cpu_time: %.2f ms/frame\n", inFlight, measured.cpuMsPerFrame);
    }
    return 0;
}
