// The zoom placement preview, offscreen. The follow focus: one focus point plus its
// viewfinder during a follow-cursor zoom on a one-hour track of 216,000 pointer events (mean
// under 0.2 ms). The paint: one paint of the chrome-less preview at 360 × 260 with a
// 1920 × 1080 still, after the first (mean under 2 ms). The decodes: 10 s of follow playback
// at 120 ticks a second, paced in real time, on a 1080p recording (81 decodes or fewer);
// the skipped requests are printed beside them. Figures with the machine's load.
#include "Features/Editor/Framing/ZoomPlacementPreview.h"
#include "BenchOptions.h"

#include "BenchLoad.h"
#include "Core/Utilities/NumberText.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printTimes(const char* what, std::vector<double> times)
{
    double sum = 0;
    for (double t : times)
        sum += t;
    std::sort(times.begin(), times.end());
    const double p50 = times[times.size() / 2];
    const double p95 = times[std::min(times.size() - 1, std::size_t(0.95 * double(times.size())))];
    std::printf("%s mean: %s ms (p50 %s ms, p95 %s ms, %zu runs, load %s)\n", what,
        fixedText(sum / double(times.size()), 4).c_str(), fixedText(p50, 4).c_str(), fixedText(p95, 4).c_str(),
        times.size(), bench::machineLoad(3).toUtf8().constData());
}

// A 1920×1080 canvas over a 1080p recording `seconds` long, read from Media/screen.mov, with
// a pointer sample every 1/60 s wandering over the screen.
VelotrineProject benchPlacementProject(double seconds)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.metadata.captureWidth = 1920;
    project.metadata.captureHeight = 1080;
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1920;
    screen.height = 1080;
    project.media = { screen };
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::screen;
    clip.kind = ClipKind::screenVideo;
    clip.duration = MediaTime(seconds);
    clip.mediaID = screen.id;
    project.timeline.clips = { clip };
    project.interactions.captureWidth = 1920;
    project.interactions.captureHeight = 1080;
    const int samples = int(seconds * 60);
    project.interactions.events.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        InteractionEvent move;
        move.time = MediaTime(i / 60.0);
        move.kind = InteractionEventKind::move;
        move.x = 0.5 + 0.4 * std::sin(i * 0.0021);
        move.y = 0.5 + 0.35 * std::cos(i * 0.0017);
        project.interactions.events.append(move);
    }
    return project;
}

ZoomBlock benchFollowingZoom(double start, double end)
{
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.strength = 0.7407407;
    zoom.followCursor = true;
    return zoom;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // The follow focus on a one-hour track.
    {
        const VelotrineProject project = benchPlacementProject(3600);
        std::printf("pointer events: %lld\n", static_cast<long long>(project.interactions.events.size()));
        const ZoomBlock zoom = benchFollowingZoom(1800, 1830);
        std::vector<double> times;
        QPointF sink;
        for (int i = 0, count = bench::fullOrSmoke(3000, 1); i < count; ++i) {
            const double seconds = 1800.5 + i * 0.0097;
            const auto begin = std::chrono::steady_clock::now();
            const ZoomPreviewGeometry geometry = ZoomPreviewGeometry::make(&project, seconds, QSizeF(1920, 1080));
            const QPointF focus = geometry.focusCapturePoint(
                &project, seconds, &zoom, QPointF(zoom.targetX, zoom.targetY), zoom.strength, std::nullopt);
            const ZoomPreviewGeometry::Viewfinder finder
                = geometry.viewfinder(ZoomPreviewGeometry::magnification(seconds, &zoom, zoom.strength), focus);
            times.push_back(millisecondsSince(begin));
            sink += focus + finder.origin;
        }
        printTimes("follow focus with viewfinder", times);
        std::printf("(checksum %s)\n", fixedText(sink.x() + sink.y(), 3).c_str());
    }

    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    TestPatternOptions movie;
    movie.durationSeconds = bench::fullOrSmoke(11.0, 3.0);
    movie.size = QSize(1920, 1080);
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")), movie);
    const VelotrineProject project = benchPlacementProject(movie.durationSeconds);

    // The paint of the chrome-less preview with its still.
    {
        ZoomPlacementPreview preview;
        ZoomPlacementPreview::Inputs inputs;
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.time = 2;
        inputs.strength = 0.7407407;
        inputs.useOriginalPreview = true;
        PlayheadClock clock;
        inputs.clock = &clock;
        preview.setInputs(inputs);
        preview.resize(360, 260);
        preview.show();
        QElapsedTimer waited;
        waited.start();
        while (preview.still().isNull() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::printf("still: %dx%d\n", preview.still().width(), preview.still().height());
        // The box alone: the preview without chrome holds nothing else.
        QWidget* box = nullptr;
        for (QWidget* child : preview.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->inherits("QLabel"))
                box = child;
        if (!box)
            return 1;
        QImage canvas(box->size(), QImage::Format_ARGB32_Premultiplied);
        box->render(&canvas);
        std::vector<double> times;
        for (int i = 0, count = bench::fullOrSmoke(300, 1); i < count; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            box->render(&canvas);
            times.push_back(millisecondsSince(begin));
        }
        const QByteArray what
            = QStringLiteral("paint of the %1x%2 box with its still").arg(box->width()).arg(box->height()).toUtf8();
        printTimes(what.constData(), times);
    }

    // Ten seconds of follow playback at 120 ticks a second.
    {
        ZoomPlacementPreview preview;
        ZoomPlacementPreview::Inputs inputs;
        inputs.packageURL = package.path();
        inputs.project = project;
        inputs.zoom = benchFollowingZoom(0, 10.5);
        inputs.useOriginalPreview = true;
        PlayheadClock clock;
        inputs.clock = &clock;
        preview.setInputs(inputs);
        preview.resize(360, 260);
        preview.show();
        QApplication::processEvents();
        PreviewFrameGrabber& grabber = PreviewFrameGrabber::shared();
        const std::uint64_t decodedBefore = grabber.decodedCount();
        const std::uint64_t skippedBefore = grabber.skippedCount();
        const int requestsBefore = preview.stillRequests();
        clock.setScrubbing(true);
        const auto start = std::chrono::steady_clock::now();
        for (int tick = 0, ticks = bench::fullOrSmoke(1200, 12); tick < ticks; ++tick) {
            const auto due = start + std::chrono::microseconds(tick * 1000000LL / 120);
            while (std::chrono::steady_clock::now() < due)
                QApplication::processEvents(QEventLoop::AllEvents, 1);
            clock.park(tick / 120.0);
            preview.followTick();
        }
        clock.setScrubbing(false);
        // Let the last requests finish or be skipped.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < bench::fullOrSmoke(3000, 200))
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::printf("follow playback 10 s at 120 ticks/s: %llu decodes (target 81 or fewer), %llu skipped, %d "
                    "requests (load %s)\n",
            static_cast<unsigned long long>(grabber.decodedCount() - decodedBefore),
            static_cast<unsigned long long>(grabber.skippedCount() - skippedBefore),
            preview.stillRequests() - requestsBefore, bench::machineLoad(3).toUtf8().constData());
    }
    return 0;
}
