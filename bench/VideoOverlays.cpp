// A reversed 1080p video overlay on a 1600x900 canvas, played 4 s at 30 ticks a second through
// the canvas's own road (stills read on the thread pool): the longest and p95 paint in
// milliseconds and the still decodes per second of playback. Every figure beside the load.
#include "BenchFrames.h"
#include "Render/Frame/ExportFrameCaches.h"
#include "Render/Frame/FrameRenderer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

std::string machineLoad()
{
    std::ifstream file("/proc/loadavg");
    std::string one;
    file >> one;
    return one.empty() ? std::string("?") : one;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir package;
    const QString relative = QStringLiteral("Media/Imported/overlay.mov");
    QDir(package.path()).mkpath(QStringLiteral("Media/Imported"));
    TestPatternOptions options;
    options.size = QSize(1920, 1080);
    options.durationSeconds = 4;
    writeTestPattern(QDir(package.path()).filePath(relative), options);

    constexpr QSize canvas(1600, 900);
    VelotrineProject project;
    project.canvas.width = canvas.width();
    project.canvas.height = canvas.height();
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relative;
    media.width = 1920;
    media.height = 1080;
    media.duration = MediaTime { 4 };
    project.media = { media };
    TimelineClip clip = clipOf(ClipKind::broll, TrackKind::overlays, media.id);
    clip.duration = MediaTime { 4 };
    clip.isReversed = true;
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    project.timeline.clips = { clip };

    FrameRequest request;
    request.snapshot = std::make_shared<const ExportRenderSnapshot>(
        ExportRenderSnapshot::make(project, package.path(), QSizeF(canvas), 0,
            VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
    request.renderSize = canvas;
    request.backgroundLook = GradientLook::onScreen;
    std::atomic<int> stills { 0 };
    request.onPictureArrived = [&] { ++stills; };
    FrameLayer layer;
    layer.kind = FrameLayerKind::video;
    layer.clipID = clip.id;
    layer.stillPath = QDir(package.path()).filePath(relative);
    layer.stillMaxEdge = 720;

    std::vector<double> paints;
    const auto begin = std::chrono::steady_clock::now();
    for (int tick = 0; tick < 120; ++tick) {
        std::this_thread::sleep_until(begin + std::chrono::microseconds(tick * 33333));
        const double t = tick / 30.0;
        layer.seconds = t;
        layer.stillSeconds = std::round(clip.sourceSeconds(t) * 8.0) / 8.0;
        request.compositionSeconds = t;
        request.layers = QList<FrameLayer> { layer };
        const auto start = std::chrono::steady_clock::now();
        const QImage frame = FrameRenderer::render(request);
        paints.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double first = paints.front();
    std::sort(paints.begin(), paints.end());
    const std::string load = machineLoad();
    std::printf("reversed overlay paint, first (cold caches): %.2f ms (load %s)\n", first, load.c_str());
    std::printf("reversed overlay paint, longest: %.2f ms (load %s)\n", paints.back(), load.c_str());
    std::printf("reversed overlay paint, p95: %.2f ms (load %s)\n", paints[paints.size() * 95 / 100], load.c_str());
    std::printf("still decodes: %.1f per second of playback (load %s)\n", stills.load() / 4.0, load.c_str());
    return 0;
}
