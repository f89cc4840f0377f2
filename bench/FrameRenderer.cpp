// The one frame renderer's entry on the frames of the export benchmarks: the standard frame
// (gradient background, polished rounded plate with drop shadow, zoom 2x with motion blur)
// and the layered frame (five pictures, two texts, a webcam bubble and key chips on it),
// through FrameRenderer::render at the export's 1920x1080 and at a 960x540 preview size from
// the same snapshot, on one thread; and a group of ten pictures and texts cutting its members
// to its feathered (0.3) frame, rotated 25 degrees beside unrotated, at 1080p, with the turned
// group's cost over the unrotated one (target: at most 15 % more). Milliseconds per frame,
// best of 5 rounds of 10 frames, with the machine's load.
#include "Render/Frame/FrameRenderer.h"
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "LargeProject.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Render/Frame/FrameCaches.h"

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

// The layered frame's pictures and texts (five of each) in one clipping group, feathered by 0.3
// and turned by `rotation` degrees.
ExportRenderSnapshot groupSnapshot(const QString& package, double rotation)
{
    VelotrineProject project = layeredProject({ true, false, false, false, 5 });
    TimelineClip group = clipOf(ClipKind::group, TrackKind::overlays);
    group.transform.width = 0.8;
    group.transform.height = 0.7;
    group.transform.maskFeather = 0.3;
    group.transform.rotation = rotation;
    group.clipsToBounds = true;
    for (int i = 0; i < 3; ++i) {
        TimelineClip text = clipOf(ClipKind::title, TrackKind::overlays);
        text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Grouped text %1").arg(i));
        text.transform.y = 0.4 + 0.12 * i;
        project.timeline.clips.append(text);
    }
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::image || clip.kind == ClipKind::title || clip.kind == ClipKind::caption) {
            clip.parentID = group.id;
            clip.track = TrackKind::overlays;
        }
    }
    project.timeline.clips.append(group);
    return ExportRenderSnapshot::make(project, package, QSizeF(kLayeredSize), 1,
        VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    printLoadAverage("load average");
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
    double unrotated = 0;
    for (const double rotation : { 0.0, 25.0 }) {
        FrameRequest grouped;
        grouped.snapshot = std::make_shared<const ExportRenderSnapshot>(groupSnapshot(package.path(), rotation));
        grouped.sourceFrames = { { 1, screenPicture(kLayeredSize), 1.0 } };
        const double ms = msPerFrame(grouped, kLayeredSize);
        std::printf("feathered_group_of_10_rotated_%g_1080p_single_thread: %.2f ms/frame\n", rotation, ms);
        if (rotation == 0)
            unrotated = ms;
        else if (unrotated > 0)
            std::printf("feathered_group_of_10_rotated_25_over_unrotated: %+.1f %% (target at most +15 %%)\n",
                (ms / unrotated - 1) * 100);
    }
    printLoadAverage("load average");
    return 0;
}
