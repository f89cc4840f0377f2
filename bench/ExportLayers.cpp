// The export frame's layers on top of the standard frame (gradient background, polished
// rounded plate with drop shadow, zoom 2x with motion blur, cursor): 5 image overlays, 2 text
// layers, a webcam bubble and key chips, at 1080p on one thread. The fast path declines that
// frame (the webcam, the rounded plate and its shadow are the general path's), so it is also
// timed on the same layers over a plain plate without the webcam, against the general path on
// that frame. Milliseconds per frame, best of 5 rounds of 10 frames.
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "Core/Models/VelotrineProject.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Frame/CpuFrameRenderer.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Plate/ExportPlateRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

constexpr QSize kSize = kLayeredSize;
constexpr int kCameraTrack = kLayeredCameraTrack;

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    QTemporaryDir package;
    writeLayeredPictures(package.path());
    ExportFrameRenderer::clearFrameCaches();

    const QImage source = testPatternFrame(kSize, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const ExportFrameRenderer::OverlayFrames frames { { kCameraTrack,
        testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied) } };
    QImage frame(kSize, QImage::Format_ARGB32_Premultiplied);

    const ExportRenderSnapshot standard = layeredSnapshot(package.path(), true);
    const bool fastDeclines = !ExportFrameRenderer::renderFastPlate(&source, frame, 1.0, standard);
    const double standardCpu
        = bestMs([&](double t) { ExportFrameRenderer::renderCPU(&source, frame, t, standard, frames); });
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        frame.save(QString::fromUtf8(dump) + QStringLiteral("/layers-standard.png"));

    const ExportRenderSnapshot plain = layeredSnapshot(package.path(), false);
    const double plainCpu = bestMs([&](double t) { ExportFrameRenderer::renderCPU(&source, frame, t, plain, {}); });
    bool fastDrew = true;
    const double plainFast = bestMs(
        [&](double t) { fastDrew = ExportFrameRenderer::renderFastPlate(&source, frame, t, plain) && fastDrew; });
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        frame.save(QString::fromUtf8(dump) + QStringLiteral("/layers-plain-fast.png"));

    std::printf("standard_frame_with_layers_cpu_path_1080p: %.2f ms/frame\n", standardCpu);
    std::printf("standard_frame_with_layers_fast_path_declines: %s\n", fastDeclines ? "yes" : "no");
    std::printf("plain_plate_with_layers_cpu_path_1080p: %.2f ms/frame\n", plainCpu);
    std::printf("plain_plate_with_layers_fast_path_1080p: %.2f ms/frame%s\n", plainFast, fastDrew ? "" : " (declined)");
    std::printf("plain_plate_with_layers_fast_speedup: %.2f x\n", plainCpu / plainFast);
    return 0;
}
