// The export frame's layers on top of the standard frame (gradient background, polished
// rounded plate with drop shadow, zoom 2x with motion blur, cursor): 5 image overlays, 2 text
// layers, a webcam bubble and key chips, at 1080p on one thread. The fast path declines that
// frame (the webcam, the rounded plate and its shadow are the general path's), so it is also
// timed on the same layers over a plain plate without the webcam, against the general path on
// that frame. Milliseconds per frame, best of 5 rounds of 10 frames.
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/ExportCpuRenderer.h"
#include "Features/Export/ExportFrameCaches.h"
#include "Features/Export/ExportPlateRenderer.h"
#include "Features/Export/ExportRenderSnapshot.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/TestPatternWriter.h"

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

namespace {

using Clock = std::chrono::steady_clock;
constexpr QSize kSize(1920, 1080);
constexpr int kCameraTrack = 5;

TimelineClip clipOf(ClipKind kind, TrackKind track, std::optional<QUuid> media = {})
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = track;
    clip.mediaID = media;
    clip.duration = MediaTime { 60 };
    return clip;
}

MediaReference mediaOf(const QString& path, QSize size)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = path;
    media.width = size.width();
    media.height = size.height();
    return media;
}

// `standard`: the polished, zoomed frame with the webcam; otherwise a plain plate the fast
// path draws, with the same overlays, texts and chips.
ExportRenderSnapshot snapshotOf(const QString& package, bool standard)
{
    VelotrineProject project;
    const MediaReference screen = mediaOf("Media/screen.mov", kSize);
    const MediaReference camera = mediaOf("Media/camera.mov", QSize(1280, 720));
    project.media = { screen, camera };
    project.canvas = standard ? CanvasSettings::polishedDefault() : CanvasSettings::rawDefault();
    project.canvas.width = kSize.width();
    project.canvas.height = kSize.height();
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    TimelineClip plate = clipOf(ClipKind::screenVideo, TrackKind::screen, screen.id);
    if (!standard)
        plate.transform.maskShape = LayerTransform::MaskShape::rectangle;
    project.timeline.clips = { plate };
    for (int i = 0; i < 5; ++i) {
        const MediaReference picture = mediaOf(QStringLiteral("Media/overlay%1.png").arg(i), QSize(800, 600));
        project.media.append(picture);
        TimelineClip overlay = clipOf(ClipKind::image, TrackKind::images, picture.id);
        overlay.transform.x = 0.15 + 0.17 * i;
        overlay.transform.y = 0.25;
        overlay.transform.width = 0.14;
        overlay.transform.height = 0.18;
        overlay.transform.cornerRadius = 0.1;
        project.timeline.clips.append(overlay);
    }
    for (int i = 0; i < 2; ++i) {
        TimelineClip text
            = clipOf(i == 0 ? ClipKind::title : ClipKind::caption, i == 0 ? TrackKind::overlays : TrackKind::captions);
        text.textStyle = i == 0 ? TextClipStyle::titleDefault(QStringLiteral("Export layers benchmark"))
                                : TextClipStyle::subtitleDefault(QStringLiteral("Five pictures, two texts and chips"));
        text.transform.y = i == 0 ? 0.12 : 0.78;
        project.timeline.clips.append(text);
    }
    if (standard) {
        TimelineClip webcam = clipOf(ClipKind::cameraVideo, TrackKind::camera, camera.id);
        webcam.transform = project.webcam.transform(16.0 / 9);
        project.timeline.clips.append(webcam);
        ZoomBlock zoom;
        zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 60 } };
        zoom.strength = 0.75;
        project.timeline.zooms = { zoom };
    }
    for (double t = 0; t < 60; t += 0.05) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { t };
        move.x = 0.5 + 0.1 * std::sin(t);
        move.y = 0.5;
        project.interactions.events.append(move);
        if (std::fmod(t, 0.4) < 0.05) {
            InteractionEvent key = move;
            key.id = QUuid::createUuid();
            key.kind = InteractionEventKind::keyActivity;
            key.keyLabel = QStringLiteral("⌘⇧K");
            project.interactions.events.append(key);
        }
    }
    project.interactions.captureWidth = kSize.width();
    project.interactions.captureHeight = kSize.height();
    project.cursor.hideWhenInactive = false;
    QHash<QUuid, int> tracks;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.kind == ClipKind::cameraVideo)
            tracks.insert(clip.id, kCameraTrack);
    }
    return ExportRenderSnapshot::make(project, package, QSizeF(kSize), 1, VideoFrameOrientation::Affine::identity(),
        tracks, {}, ExportSettings::QualityProfile::balanced, 30);
}

double bestMs(const std::function<void(double)>& frame)
{
    for (int i = 0; i < 3; ++i)
        frame(1.0);
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < 10; ++i)
            frame(1.0 + i / 30.0);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count() / 10);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    QTemporaryDir package;
    QDir(package.path()).mkpath("Media");
    for (int i = 0; i < 5; ++i)
        testPatternFrame(QSize(800, 600), i * 7).save(package.filePath(QStringLiteral("Media/overlay%1.png").arg(i)));
    ExportFrameRenderer::clearFrameCaches();

    const QImage source = testPatternFrame(kSize, 42).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const ExportFrameRenderer::OverlayFrames frames { { kCameraTrack,
        testPatternFrame(QSize(1280, 720), 3).convertToFormat(QImage::Format_ARGB32_Premultiplied) } };
    QImage frame(kSize, QImage::Format_ARGB32_Premultiplied);

    const ExportRenderSnapshot standard = snapshotOf(package.path(), true);
    const bool fastDeclines = !ExportFrameRenderer::renderFastPlate(&source, frame, 1.0, standard);
    const double standardCpu
        = bestMs([&](double t) { ExportFrameRenderer::renderCPU(&source, frame, t, standard, frames); });
    if (const QByteArray dump = qgetenv("VELOTRINE_BENCH_DUMP"); !dump.isEmpty())
        frame.save(QString::fromUtf8(dump) + QStringLiteral("/layers-standard.png"));

    const ExportRenderSnapshot plain = snapshotOf(package.path(), false);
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
