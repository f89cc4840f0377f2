// The timeline's lane viewport painted through its one paint entry, on one core: horizontal
// and vertical scroll steps, zoom steps and touchpad pinch steps about the pointer over a ten-minute project of 500
// clips on 20 lanes with a play area, every header and 200 bookmarks, then the two upkeep signatures over 5,000 clips
// and 500 zoom blocks.
// `--png PATH` also writes one frame.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineSignatures.h"
#include "LargeProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velotrine;

namespace {

using Clock = std::chrono::steady_clock;

struct LaneSpec {
    TrackKind track;
    std::int64_t layer;
    ClipKind kind;
};

std::shared_ptr<VelotrineProject> paintProject(int clipCount, int zoomCount, double length)
{
    static const LaneSpec kLanes[] = {
        { TrackKind::screen, 0, ClipKind::screenVideo },
        { TrackKind::screen, 1, ClipKind::screenVideo },
        { TrackKind::screen, 2, ClipKind::screenVideo },
        { TrackKind::screen, 3, ClipKind::group },
        { TrackKind::overlays, 0, ClipKind::overlay },
        { TrackKind::overlays, 1, ClipKind::title },
        { TrackKind::overlays, 2, ClipKind::overlay },
        { TrackKind::broll, 0, ClipKind::broll },
        { TrackKind::broll, 1, ClipKind::broll },
        { TrackKind::camera, 0, ClipKind::cameraVideo },
        { TrackKind::captions, 0, ClipKind::caption },
        { TrackKind::microphone, 0, ClipKind::microphoneAudio },
        { TrackKind::microphone, 1, ClipKind::microphoneAudio },
        { TrackKind::systemAudio, 0, ClipKind::systemAudio },
        { TrackKind::interactionSounds, 0, ClipKind::interactionSound },
        { TrackKind::music, 0, ClipKind::music },
        { TrackKind::music, 1, ClipKind::music },
        { TrackKind::soundEffects, 0, ClipKind::soundEffect },
    };
    constexpr int kLaneCount = int(std::size(kLanes));
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    const int perLane = (clipCount + kLaneCount - 1) / kLaneCount;
    const double slot = length / perLane;
    for (int i = 0; i < clipCount; ++i) {
        const LaneSpec& lane = kLanes[i % kLaneCount];
        const int n = i / kLaneCount;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = lane.kind;
        clip.track = lane.track;
        clip.layerIndex = lane.layer;
        clip.start = MediaTime(n * slot);
        clip.duration = MediaTime(slot * 0.85);
        clip.label = QStringLiteral("Clip %1").arg(i);
        if (i % 7 == 0) {
            LayerKeyframe a;
            a.id = QUuid::createUuid();
            LayerKeyframe b = a;
            b.id = QUuid::createUuid();
            b.time = slot * 0.5;
            clip.keyframes = { a, b };
        }
        project->timeline.clips.append(clip);
    }
    for (int i = 0; i < zoomCount; ++i) {
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        const double start = length * i / zoomCount;
        zoom.range = MediaRange { MediaTime(start), MediaTime(start + length / zoomCount * 0.6) };
        zoom.isManual = i % 3 == 0;
        project->timeline.zooms.append(zoom);
    }
    // Bookmarks, some crowded, some ranges.
    for (int i = 0; i < 200; ++i) {
        TimelineMarker marker;
        marker.id = QUuid::createUuid();
        marker.time = MediaTime(length * (i / 2) / 100 + (i % 2) * 0.05);
        if (i % 5 == 0)
            marker.endTime = MediaTime(marker.time.seconds + 2);
        marker.colorHex = TimelineMarker::colorPalette()[i % TimelineMarker::colorPalette().size()];
        marker.label = QStringLiteral("Bookmark %1").arg(i);
        project->timeline.markers.append(marker);
    }
    project->timeline.hiddenLanes = { TimelineLane::of(TrackKind::overlays, 2).id() };
    project->timeline.lockedLanes = { TimelineLane::of(TrackKind::broll, 1).id() };
    return project;
}

// The thread's own CPU time in milliseconds: on a shared machine the wall time measures the
// neighbours too.
double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

struct Series {
    std::vector<double> values;
    void print(const char* name, const char* kind) const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : sorted)
            sum += v;
        const double p95 = sorted[std::min(sorted.size() - 1, std::size_t(sorted.size() * 0.95))];
        std::printf("%s mean (%s): %.3f ms\n", name, kind, sum / sorted.size());
        std::printf("%s p95 (%s): %.3f ms\n", name, kind, p95);
        std::printf("%s max (%s): %.3f ms\n", name, kind, sorted.back());
    }
};

struct Figures {
    Series wall;
    Series cpu;
    void print(const char* name) const
    {
        wall.print(name, "wall");
        cpu.print(name, "cpu");
    }
};

void paintOnce(TimelineLaneArea& area, QImage& image, Figures* figures = nullptr)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuMilliseconds();
    QPainter painter(&image);
    area.paintViewport(painter, area.viewport()->rect());
    painter.end();
    if (figures) {
        figures->cpu.values.push_back(cpuMilliseconds() - cpuStart);
        figures->wall.values.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One core, as the target says.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::printf("could not pin to one CPU\n");
    QApplication app(argc, argv);
    QString png;
    QString packages;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--png")
            png = QString::fromLocal8Bit(argv[i + 1]);
        if (QByteArray(argv[i]) == "--packages")
            packages = QString::fromLocal8Bit(argv[i + 1]);
    }
    // `--packages DIR`: the benchmark's project and an empty one as packages, for the
    // screenshot command.
    if (!packages.isEmpty()) {
        const auto write = [&](const QString& name, const VelotrineProject& project) {
            const QString folder = packages + QLatin1Char('/') + name;
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/project.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(project.toDocumentData()) < 0)
                std::printf("cannot write %s\n", qPrintable(folder));
        };
        write(QStringLiteral("Lanes.velotrine"), *paintProject(500, 60, 600));
        write(QStringLiteral("Empty.velotrine"), VelotrineProject::newUntitled(1920, 1080));
        return 0;
    }

    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    window.session.setTimelineZoom(20);
    window.session.mutate([](EditorState& s) { s.playRangeStart = 12.0; });
    window.session.mutate([](EditorState& s) { s.playRangeEnd = 31.0; });
    TimelineLaneArea area(model);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(1920, 400);
    // Shown, so the viewport takes the area's size.
    area.show();
    QApplication::processEvents();
    TimelinePanelInputs inputs;
    inputs.project = paintProject(500, 60, 600);
    inputs.projectRevision = 1;
    model.setInputs(inputs);
    std::printf("lanes: %d\n", int(area.layout().rows.size()));
    std::printf("viewport: %d x %d\n", area.viewport()->width(), area.viewport()->height());

    QImage image(1920, 400, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    for (int i = 0, warmUps = bench::fullOrSmoke(10, 1); i < warmUps; ++i)
        paintOnce(area, image); // warm the font and glyph caches
    if (!png.isEmpty()) {
        area.horizontalScrollBar()->setValue(140);
        paintOnce(area, image);
        image.save(png, "PNG");
        area.horizontalScrollBar()->setValue(0);
    }

    Figures scroll;
    int layouts = area.relayoutCount();
    const int scrollSteps = bench::fullOrSmoke(300, 1);
    for (int i = 1; i <= scrollSteps; ++i) {
        area.horizontalScrollBar()->setValue(i * 7);
        paintOnce(area, image, &scroll);
    }
    const double scrollRelayouts = double(area.relayoutCount() - layouts) / scrollSteps;
    scroll.print("horizontal scroll");
    std::printf("relayouts per scroll step: %.3f\n", scrollRelayouts);

    Figures vertical;
    layouts = area.relayoutCount();
    const int range = area.verticalScrollBar()->maximum();
    const int verticalSteps = bench::fullOrSmoke(50, 1);
    for (int i = 1; i <= verticalSteps; ++i) {
        area.verticalScrollBar()->setValue(range * (i % 26) / 25);
        paintOnce(area, image, &vertical);
    }
    vertical.print("vertical scroll");
    std::printf("relayouts per vertical step: %.3f\n", double(area.relayoutCount() - layouts) / verticalSteps);

    Figures zoom;
    layouts = area.relayoutCount();
    const int zoomSteps = bench::fullOrSmoke(100, 1);
    for (int i = 0; i < zoomSteps; ++i) {
        model.scaleTimelineZoom(i % 2 ? 0.95 : 1.05, QPointF(900, 200));
        paintOnce(area, image, &zoom);
    }
    zoom.print("zoom");
    std::printf("relayouts per zoom step: %.3f\n", double(area.relayoutCount() - layouts) / zoomSteps);

    // 60 steps of a touchpad pinch over the tracks: the gesture event (zoom and scroll
    // request), then the paint.
    Figures pinch;
    for (int i = 0, steps = bench::fullOrSmoke(60, 1); i < steps; ++i) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        const QPointF at(900, 200);
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
            area.viewport()->mapToGlobal(at), i < 30 ? 0.02 : -0.02, QPointF());
        QApplication::sendEvent(area.viewport(), &event);
        QPainter painter(&image);
        area.paintViewport(painter, area.viewport()->rect());
        painter.end();
        pinch.cpu.values.push_back(cpuMilliseconds() - cpuStart);
        pinch.wall.values.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    pinch.print("pinch zoom step (zoom, scroll request, paint)");

    const std::shared_ptr<VelotrineProject> large
        = paintProject(bench::fullOrSmoke(5000, 50), bench::fullOrSmoke(500, 5), 3600);
    Figures signatures;
    std::size_t length = 0;
    TimelineSignatures::mutation(large.get()); // the first allocations
    for (int i = 0, count = bench::fullOrSmoke(20, 1); i < count; ++i) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuMilliseconds();
        const QString mutation = TimelineSignatures::mutation(large.get());
        const QString waveform = TimelineSignatures::waveform(large.get());
        signatures.cpu.values.push_back(cpuMilliseconds() - cpuStart);
        signatures.wall.values.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        length += mutation.size() + waveform.size();
    }
    signatures.print("signatures, 5000 clips and 500 zoom blocks");
    std::printf("signature text: %zu characters\n", length / signatures.cpu.values.size());
    bench::printLoadAverage("load average");
    return 0;
}
