// The export compositor's general (CPU) path on the standard frame: gradient background,
// rounded plate with drop shadow, zoom 2x with motion blur, cursor. Milliseconds per frame on
// one thread at 1080p and 4K, then frames per second with 1, 2, 4 and 8 requests in flight
// (each request on one thread). Set VELOTRINE_BENCH_DUMP to a folder to save the frames.
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/ExportCpuRenderer.h"
#include "Features/Export/ExportRenderSnapshot.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

// A screen recording's picture: the test pattern with some window-like blocks on it.
QImage screenPicture(QSize size)
{
    QImage image = testPatternFrame(size, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (int i = 0; i < 24; ++i)
        painter.fillRect(QRect(i * size.width() / 24, (i * 53) % size.height(), size.width() / 7, size.height() / 9),
            QColor::fromHsv(i * 15, 120, 235));
    return image;
}

ExportRenderSnapshot standardSnapshot(QSize size)
{
    VelotrineProject project;
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = "Media/screen.mov";
    screen.width = size.width();
    screen.height = size.height();
    project.media = { screen };
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = size.width();
    project.canvas.height = size.height();
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::screenVideo;
    clip.track = TrackKind::screen;
    clip.mediaID = screen.id;
    clip.duration = MediaTime { 60 };
    project.timeline.clips = { clip };
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 60 } };
    zoom.strength = 0.75;
    project.timeline.zooms = { zoom };
    return ExportRenderSnapshot::make(project, "/tmp/bench.zephyrcut", QSizeF(size), 1,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
}

ZoomLayout::Frame standardCamera()
{
    ZoomLayout::Frame zoom;
    zoom.scale = 2;
    zoom.windowMinX = 0.3;
    zoom.windowMinY = 0.2;
    zoom.anchorX = 0.55;
    zoom.anchorY = 0.45;
    zoom.motionBlur = 3;
    return zoom;
}

double msPerFrame(QSize size)
{
    const ExportRenderSnapshot snapshot = standardSnapshot(size);
    const QImage source = screenPicture(size);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    const ZoomLayout::Frame camera = standardCamera();
    for (int i = 0; i < 3; ++i)
        ExportFrameRenderer::renderCPU(&source, frame, 1.0, snapshot, {}, camera);
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        frame.save(QString::fromUtf8(dump) + QStringLiteral("/standard-%1.png").arg(size.height()));
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const int frames = 10;
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i)
            ExportFrameRenderer::renderCPU(&source, frame, 1.0 + i / 30.0, snapshot, {}, camera);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames);
    }
    return best;
}

double framesPerSecond(QSize size, int inFlight)
{
    const ExportRenderSnapshot snapshot = standardSnapshot(size);
    const QImage source = screenPicture(size);
    const ZoomLayout::Frame camera = standardCamera();
    const int total = 24 * inFlight + 48;
    std::atomic<int> next { 0 };
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < inFlight; ++t) {
        threads.emplace_back([&] {
            QImage frame(size, QImage::Format_ARGB32_Premultiplied);
            for (int i = next++; i < total; i = next++)
                ExportFrameRenderer::renderCPU(&source, frame, 1.0 + i / 30.0, snapshot, {}, camera);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return total / std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    std::printf("cpu_path_1080p_single_thread: %.2f ms/frame\n", msPerFrame(QSize(1920, 1080)));
    std::printf("cpu_path_4k_single_thread: %.2f ms/frame\n", msPerFrame(QSize(3840, 2160)));
    double single = 0;
    for (const int inFlight : { 1, 2, 4, 8 }) {
        const double fps = framesPerSecond(QSize(1920, 1080), inFlight);
        if (inFlight == 1)
            single = fps;
        std::printf("cpu_path_1080p_%d_in_flight: %.1f fps (%.2fx)\n", inFlight, fps, fps / single);
    }
    return 0;
}
