// The timeline's clip drags through the real gesture router, on one core: a body move that
// wanders across two lanes, a trailing-edge trim of three selected clips and a marquee over six
// lanes, 1,000 mouse moves each over 500 clips on 8 lanes, 50 zoom blocks and 20 bookmarks in a
// 1920 x 400 pane at 60 px/s with snapping on. Each move pays for the snap, the lane target,
// the previews, the relayout they cause and the block layouts of the rows it asks to repaint.
// Also counts the repaints asked for by moves that change no preview.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <QApplication>
#include <QMouseEvent>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

const TimelineLane kClipDragLanes[]
    = { { TrackKind::screen, 0 }, { TrackKind::camera, 0 }, { TrackKind::microphone, 0 }, { TrackKind::systemAudio, 0 },
          { TrackKind::music, 0 }, { TrackKind::broll, 0 }, { TrackKind::overlays, 0 }, { TrackKind::overlays, 1 } };
const ClipKind kClipDragKinds[] = { ClipKind::screenVideo, ClipKind::cameraVideo, ClipKind::microphoneAudio,
    ClipKind::systemAudio, ClipKind::music, ClipKind::broll, ClipKind::overlay, ClipKind::overlay };

// Clips of 0.3 s every 0.5 s on each lane, so 12 pt gaps stay empty for the marquee.
std::shared_ptr<VelotrineProject> clipDragProject()
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    for (int i = 0; i < 500; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = kClipDragKinds[i % 8];
        clip.track = kClipDragLanes[i % 8].track;
        clip.layerIndex = kClipDragLanes[i % 8].layerIndex;
        clip.start = MediaTime(i / 8 * 0.5);
        clip.duration = MediaTime(0.3);
        clip.label = QStringLiteral("Clip %1").arg(i);
        project->timeline.clips.append(clip);
    }
    for (int i = 0; i < 50; ++i) {
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        zoom.range = { MediaTime(i * 0.6), MediaTime(i * 0.6 + 0.3) };
        project->timeline.zooms.append(zoom);
    }
    for (int i = 0; i < 20; ++i) {
        TimelineMarker marker;
        marker.id = QUuid::createUuid();
        marker.time = MediaTime(i * 1.5 + 0.1);
        project->timeline.markers.append(marker);
    }
    return project;
}

double clipDragCpuMicroseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

struct ClipDragBench {
    velotrine::bench::BenchSession window;
    TimelinePanelModel model { window.session };
    TimelineLaneArea area { model };
    std::shared_ptr<ClipLaneRowDelegate> delegate;
    std::shared_ptr<const VelotrineProject> project = clipDragProject();
    QList<std::optional<TimelineLane>> repaints;

    ClipDragBench()
    {
        delegate = ClipLaneRowDelegate::install(area, model);
        window.session.setTimelineZoom(60);
        window.settings.setSnapEnabled(true);
        window.session.setPlayhead(7.25);
        TimelinePanelInputs inputs;
        inputs.project = project;
        inputs.projectRevision = 1;
        model.setInputs(inputs);
        // Listened to, as the editor does.
        QObject::connect(&model.events(), &TimelinePanelEvents::editSurfaceFocused, [] {});
        QObject::connect(&model.events(), &TimelinePanelEvents::clipsMoved, [](const QList<ClipMove>&) {});
        QObject::connect(
            &model.events(), &TimelinePanelEvents::clipsTrimmed, [](const QList<BatchTrimClipsCommand::Item>&) {});
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(1920, 400);
        area.show();
        QApplication::processEvents();
        QObject::connect(&model, &TimelinePanelModel::repaintRequested,
            [this](std::optional<TimelineLane> lane) { repaints.append(lane); });
    }
    QPointF at(const TimelineLane& lane, double seconds, double rowY) const
    {
        const TimelinePaintContext context = area.paintContext(area.viewport()->rect());
        for (const TimelineLaneLayout::Row& row : area.layout().rows)
            if (row.lane == lane)
                return { context.paneXForTime(seconds), context.paneRowRect(row).top() + rowY };
        return {};
    }
    void send(QEvent::Type type, QPointF pane, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pane, area.viewport()->mapToGlobal(pane),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(area.viewport(), &event);
    }
    // The block layouts of the rows the last events asked to repaint (all rows for a whole
    // repaint).
    int layoutRepaintedRows()
    {
        const TimelinePaintContext context = area.paintContext(area.viewport()->rect());
        int blocks = 0;
        for (int i = 0; i < int(context.layout->rows.size()); ++i) {
            const TimelineLane& lane = context.layout->rows[std::size_t(i)].lane;
            if (!repaints.contains(std::optional<TimelineLane>()) && !repaints.contains(lane))
                continue;
            const TimelineRowContext row = area.rowsLayer().rowContext(i, context);
            if (delegate->handles(row.lane))
                blocks += int(delegate->rowLayouts(row).size());
        }
        repaints.clear();
        return blocks;
    }

    struct Figures {
        double meanUs = 0;
        double p99Us = 0;
        int idleRepaints = 0;
    };
    // Press at `from`, 1,000 moves along `path(i)`, then 100 moves that stay put, then release.
    template <typename Path> Figures run(QPointF from, Path path)
    {
        repaints.clear();
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        std::vector<double> costs;
        costs.reserve(1000);
        for (int i = 0, moves = bench::fullOrSmoke(1000, 1); i < moves; ++i) {
            const double start = clipDragCpuMicroseconds();
            send(QEvent::MouseMove, from + path(i), Qt::LeftButton);
            layoutRepaintedRows();
            costs.push_back(clipDragCpuMicroseconds() - start);
        }
        repaints.clear();
        for (int i = 0, moves = bench::fullOrSmoke(100, 1); i < moves; ++i)
            send(QEvent::MouseMove, from + path(999), Qt::LeftButton);
        Figures out;
        out.idleRepaints = int(repaints.size());
        send(QEvent::MouseButtonRelease, from + path(999), Qt::NoButton);
        QApplication::processEvents();
        repaints.clear();
        double sum = 0;
        for (double c : costs)
            sum += c;
        out.meanUs = sum / double(costs.size());
        std::sort(costs.begin(), costs.end());
        out.p99Us = costs[std::size_t(costs.size() * 99 / 100)];
        return out;
    }
};

void printClipDragFigures(const char* name, const ClipDragBench::Figures& f)
{
    std::printf("%s: mean %.1f us per move\n", name, f.meanUs);
    std::printf("%s: p99 %.1f us per move\n", name, f.p99Us);
    std::printf("%s: %d repaints for 100 moves that change no preview\n", name, f.idleRepaints);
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

    ClipDragBench bench;
    // A screen clip's body at 10 s, wandering ±300 pt in time and across the lane below.
    const ClipDragBench::Figures move = bench.run(bench.at(kClipDragLanes[0], 10.15, 22),
        [](int i) { return QPointF(300 * std::sin(i / 40.0), 30 + 30 * std::sin(i / 23.0)); });
    printClipDragFigures("move", move);

    // Three selected clips on three lanes, the trailing edge of the first.
    QSet<QUuid> three;
    for (const TimelineClip& clip : bench.project->timeline.clips)
        if (std::abs(clip.start.seconds - 10) < 1e-9 && clip.track != TrackKind::camera
            && clip.track != TrackKind::microphone && three.size() < 3)
            three.insert(clip.id);
    bench.window.session.changeSelection([&](EditorSelection& s) { s.selectClips(three); });
    const ClipDragBench::Figures trim = bench.run(bench.at(kClipDragLanes[0], 10.3, 22) - QPointF(2, 0),
        [](int i) { return QPointF(-6 - 120 * std::abs(std::sin(i / 30.0)), 0); });
    printClipDragFigures("trim of 3 clips", trim);

    // From a gap of the first lane down over six lanes and across.
    const ClipDragBench::Figures marquee = bench.run(bench.at(kClipDragLanes[0], 5.4, 22),
        [](int i) { return QPointF(20 + 600 * std::abs(std::sin(i / 50.0)), 8 + (i % 240)); });
    printClipDragFigures("marquee over 6 lanes", marquee);
    return 0;
}
