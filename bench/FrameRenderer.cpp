// The one frame renderer's entry on the frames of the export benchmarks: the standard frame
// (gradient background, polished rounded plate with drop shadow, zoom 2x with motion blur)
// and the layered frame (five pictures, two texts, a webcam bubble and key chips on it),
// through FrameRenderer::render at the export's 1920x1080 and at a 960x540 preview size from
// the same snapshot, on one thread. Milliseconds per frame, best of 5 rounds of 10 frames.
#include "Render/Frame/FrameRenderer.h"
#include "BenchFrames.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Frame/ExportFrameCaches.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

// Milliseconds per frame of the request at the size, drawing into one reused image as the
// export's pool does.
double msPerFrame(FrameRequest request, QSize size)
{
    QImage destination(size, QImage::Format_ARGB32_Premultiplied);
    request.renderSize = size;
    request.allocateDestination = [&] { return std::exchange(destination, QImage()); };
    return bestMs([&](double t) {
        request.compositionSeconds = t;
        destination = FrameRenderer::render(request);
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    QTemporaryDir package;
    writeLayeredPictures(package.path());
    ExportFrameRenderer::clearFrameCaches();

    FrameRequest standard;
    standard.snapshot = std::make_shared<const ExportRenderSnapshot>(standardSnapshot(kLayeredSize));
    standard.sourceFrames = { { 1, screenPicture(kLayeredSize), 1.0 } };
    standard.camera = standardCamera();

    FrameRequest layered;
    layered.snapshot = std::make_shared<const ExportRenderSnapshot>(layeredSnapshot(package.path(), true));
    layered.sourceFrames
        = { { 1, testPatternFrame(kLayeredSize, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied), 1.0 },
              { kLayeredCameraTrack,
                  testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied), 1.0 } };

    for (const auto& [name, size] :
        { std::pair { "1080p", kLayeredSize }, std::pair { "preview_960x540", QSize(960, 540) } }) {
        std::printf("standard_frame_%s_single_thread: %.2f ms/frame\n", name, msPerFrame(standard, size));
        std::printf("layered_frame_%s_single_thread: %.2f ms/frame\n", name, msPerFrame(layered, size));
    }
    return 0;
}
