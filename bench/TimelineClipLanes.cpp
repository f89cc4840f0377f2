// The clip lanes of the timeline on one core: the visible-block lists and block layouts of
// every row over 5,000 and 50,000 clips on 12 lanes in a 1920 pt pane at 60 px/s scrolled to
// the middle, painting 500 plain blocks through the clip lanes' row delegate, and one press's
// hit test.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Blocks/ClipBlockPainter.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

using namespace velotrine;

namespace {

struct ClipLanesBenchLane {
    TrackKind track;
    std::int64_t layer;
    ClipKind kind;
};

const ClipLanesBenchLane kClipLanesBenchLanes[] = {
    { TrackKind::screen, 0, ClipKind::screenVideo },
    { TrackKind::camera, 0, ClipKind::cameraVideo },
    { TrackKind::microphone, 0, ClipKind::microphoneAudio },
    { TrackKind::systemAudio, 0, ClipKind::systemAudio },
    { TrackKind::music, 0, ClipKind::music },
    { TrackKind::broll, 0, ClipKind::broll },
    { TrackKind::overlays, 0, ClipKind::overlay },
    { TrackKind::overlays, 1, ClipKind::overlay },
    { TrackKind::captions, 0, ClipKind::caption },
    { TrackKind::captions, 1, ClipKind::caption },
    { TrackKind::overlays, 2, ClipKind::title },
    { TrackKind::overlays, 3, ClipKind::shape },
};

// `count` clips of 0.5...30 s, one after another on each lane with short gaps.
std::shared_ptr<VelotrineProject> clipLanesBenchProject(int count)
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(0.5, 30);
    std::uniform_real_distribution<double> gap(0, 0.5);
    constexpr int kLanes = int(std::size(kClipLanesBenchLanes));
    double ends[kLanes] = {};
    project->timeline.clips.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int lane = i % kLanes;
        const ClipLanesBenchLane& shape = kClipLanesBenchLanes[lane];
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = shape.kind;
        clip.track = shape.track;
        clip.layerIndex = shape.layer;
        clip.start = MediaTime(ends[lane] + gap(random));
        clip.duration = MediaTime(length(random));
        ends[lane] = clip.start.seconds + clip.duration.seconds;
        clip.label = QStringLiteral("Clip %1").arg(i);
        project->timeline.clips.append(clip);
    }
    return project;
}

// 500 blocks of 0.45 s on 8 standard lanes, all in the 32 s the pane shows.
std::shared_ptr<VelotrineProject> clipLanesPlainProject()
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    for (int i = 0; i < 500; ++i) {
        const ClipLanesBenchLane& shape = kClipLanesBenchLanes[std::size_t(i % 8)];
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = shape.kind;
        clip.track = shape.track;
        clip.layerIndex = shape.layer;
        clip.start = MediaTime(i / 8 * 0.5);
        clip.duration = MediaTime(0.45);
        clip.label = QStringLiteral("Clip %1").arg(i);
        project->timeline.clips.append(clip);
    }
    return project;
}

double clipLanesCpuMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// One panel over a project: a session, model and a lane area with the delegate.
struct ClipLanesBench {
    velotrine::bench::BenchSession window;
    PlayheadClock& clock = window.session.clock();
    PlaybackEngine& engine = window.session.engine();
    TimelinePanelModel model { window.session };
    TimelineLaneArea area { model };
    std::shared_ptr<ClipLaneRowDelegate> delegate;

    ClipLanesBench(std::shared_ptr<const VelotrineProject> project, QSize size, bool middle)
    {
        delegate = ClipLaneRowDelegate::install(area, model);
        window.session.setTimelineZoom(60);
        TimelinePanelInputs inputs;
        inputs.project = std::move(project);
        inputs.projectRevision = 1;
        inputs.hideUtilityLanes = true;
        model.setInputs(inputs);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(size);
        area.show();
        QApplication::processEvents();
        if (middle)
            area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
        QApplication::processEvents();
    }
    TimelinePaintContext context() const { return area.paintContext(area.viewport()->rect()); }

    // Visible-block lists and layouts of every row; returns the blocks laid out.
    int layoutEveryRow(const TimelinePaintContext& context)
    {
        int blocks = 0;
        for (int i = 0; i < int(context.layout->rows.size()); ++i) {
            const TimelineRowContext row = area.rowsLayer().rowContext(i, context);
            if (delegate->handles(row.lane))
                blocks += int(delegate->rowLayouts(row).size());
        }
        return blocks;
    }
};

double clipLanesLayoutMs(ClipLanesBench& bench, int rounds, int* blocks)
{
    const TimelinePaintContext context = bench.context();
    *blocks = bench.layoutEveryRow(context);
    rounds = bench::fullOrSmoke(rounds, 1);
    const double start = clipLanesCpuMicroseconds();
    for (int i = 0; i < rounds; ++i)
        bench.layoutEveryRow(context);
    return (clipLanesCpuMicroseconds() - start) / rounds / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::perror("sched_setaffinity");
    QApplication app(argc, argv);

    int blocks = 0;
    ClipLanesBench small(clipLanesBenchProject(bench::fullOrSmoke(5000, 50)), QSize(1920, 400), true);
    const double a = clipLanesLayoutMs(small, 400, &blocks);
    std::printf("(a) visible lists and layouts of every row, 5000 clips: %.4f ms (%d blocks)\n", a, blocks);
    ClipLanesBench large(clipLanesBenchProject(bench::fullOrSmoke(50000, 100)), QSize(1920, 400), true);
    const double b = clipLanesLayoutMs(large, 400, &blocks);
    std::printf("(b) the same, 50000 clips: %.4f ms (%d blocks)\n", b, blocks);
    std::printf("(b)/(a): %.2f x\n", b / a);

    ClipLanesBench plain(clipLanesPlainProject(), QSize(1920 + int(TimelinePanelMetrics::kLabelWidth), 400), false);
    const TimelinePaintContext context = plain.context();
    QImage image(1920, 400, QImage::Format_ARGB32_Premultiplied);
    const int shown = plain.layoutEveryRow(context);
    // The rows from the image's top, the ruler's room left out.
    const double firstTop = context.layout->rows.front().top;
    if (context.layout->rows.back().top + context.layout->rows.back().height - firstTop > 400)
        std::printf("warning: the rows are higher than the image\n");
    const int kFrames = bench::fullOrSmoke(200, 1);
    double paintUs = 0;
    for (int frame = 0; frame < kFrames + 5; ++frame) {
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const double start = clipLanesCpuMicroseconds();
        for (int i = 0; i < int(context.layout->rows.size()); ++i) {
            const TimelineLaneLayout::Row& layoutRow = context.layout->rows[std::size_t(i)];
            const TimelineRowContext row = plain.area.rowsLayer().rowContext(i, context);
            if (!plain.delegate->handles(row.lane))
                continue;
            painter.save();
            painter.setClipRect(QRectF(0, layoutRow.top - firstTop, 1920, layoutRow.height));
            painter.translate(0, layoutRow.top - firstTop);
            plain.delegate->paintRow(painter, row);
            painter.restore();
        }
        if (frame >= 5)
            paintUs += clipLanesCpuMicroseconds() - start;
    }
    std::printf("(c) paint of %d plain blocks into 1920x400: %.3f ms per frame\n", shown, paintUs / kFrames / 1000);
    if (argc > 2 && QByteArray(argv[1]) == "--png")
        image.save(QString::fromLocal8Bit(argv[2]));

    const TimelinePaintContext press = small.context();
    const TimelineLaneLayout::Row& row = press.layout->rows.front();
    TimelinePointer pointer;
    pointer.pane = QPointF(press.lanesRegion().center().x(), press.paneYForLaneY(row.top + row.height / 2));
    const int kPresses = bench::fullOrSmoke(20000, 1);
    int hits = 0;
    const double start = clipLanesCpuMicroseconds();
    for (int i = 0; i < kPresses; ++i)
        hits += int(small.area.router().hitTest(pointer, press).size());
    std::printf("(d) one press hit test: %.3f us (%d hits)\n", (clipLanesCpuMicroseconds() - start) / kPresses,
        hits / kPresses);
    return 0;
}
