// The timeline's ruler row painted at its widest content (one hour at 200 pt/s, scrolled
// through the hour), a 100-step scrub through the gesture with the editor's hooks stubbed
// (and the lane repaints it asks for counted), and edge snapping over 5,000 clips, 500 zoom
// blocks and 200 bookmarks with and without 50 excluded clips. One core.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/HostClock.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelineMarkerOverlay.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "Features/Timeline/Panel/TimelineRulerLayer.h"
#include "Features/Timeline/Panel/TimelineScrubGesture.h"
#include "LargeProject.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

using BenchClock = std::chrono::steady_clock;

void printSeries(const char* name, std::vector<double> values, const char* unit)
{
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    std::printf("%s mean: %.4f %s\n", name, sum / values.size(), unit);
    std::printf(
        "%s p95: %.4f %s\n", name, values[std::min(values.size() - 1, std::size_t(values.size() * 0.95))], unit);
    std::printf("%s max: %.4f %s\n", name, values.back(), unit);
}

std::shared_ptr<VelotrineProject> rulerProject(int clips, int zooms, int bookmarks, double length)
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    for (int i = 0; i < clips; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = i % 3 == 0 ? TrackKind::music : TrackKind::screen;
        clip.kind = i % 3 == 0 ? ClipKind::music : ClipKind::screenVideo;
        clip.layerIndex = i % 4;
        clip.start = MediaTime(length * i / clips);
        clip.duration = MediaTime(length / clips * 0.8);
        project->timeline.clips.append(clip);
    }
    for (int i = 0; i < zooms; ++i) {
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        const double start = length * i / zooms;
        zoom.range = MediaRange { MediaTime(start), MediaTime(start + length / zooms * 0.5) };
        project->timeline.zooms.append(zoom);
    }
    for (int i = 0; i < bookmarks; ++i) {
        TimelineMarker marker;
        marker.id = QUuid::createUuid();
        marker.time = MediaTime(length * i / bookmarks);
        if (i % 4 == 0)
            marker.endTime = MediaTime(marker.time.seconds + 3);
        project->timeline.markers.append(marker);
    }
    return project;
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
        std::printf("could not pin to one CPU\n");
    QApplication app(argc, argv);

    double now = 1000;
    HostClock::Override hostClock([&now] { return now; });
    velotrine::bench::BenchSession window;
    PlaybackEngine& engine = window.session.engine();
    TimelinePanelModel model(window.session);
    int hooks = 0;
    QObject::connect(&model.events(), &TimelinePanelEvents::editSurfaceFocused, [&hooks] { ++hooks; });
    QObject::connect(&model.events(), &TimelinePanelEvents::scrubBegan, [&hooks] { ++hooks; });
    window.session.setTimelineZoom(200);
    window.session.mutate([](EditorState& s) { s.playRangeStart = 1200.0; });
    window.session.mutate([](EditorState& s) { s.playRangeEnd = 1260.0; });
    window.settings.setSnapEnabled(false);
    TimelineLaneArea area(model);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(1920, 400);
    area.show();
    QApplication::processEvents();
    TimelinePanelInputs inputs;
    inputs.project = rulerProject(600, 60, 200, 3600);
    inputs.projectRevision = 1;
    model.setInputs(inputs);
    QApplication::processEvents();
    std::printf("content width: %.0f pt\n", area.layout().contentWidth);

    // The ruler row alone, as a ruler repaint exposes it.
    QImage image(1920, 22, QImage::Format_ARGB32_Premultiplied);
    TimelineRulerLayer ruler(model);
    ruler.addOverlay(std::make_shared<TimelineMarkerOverlay>(model));
    const int maximum = area.horizontalScrollBar()->maximum();
    std::vector<double> paints;
    const int warmUps = bench::fullOrSmoke(20, 0);
    for (int i = 0, count = bench::fullOrSmoke(320, 1); i < count; ++i) {
        area.horizontalScrollBar()->setValue(int(double(maximum) * (i % 160) / 159));
        const TimelinePaintContext context = area.paintContext(QRectF(0, 0, 1920, 22));
        const BenchClock::time_point start = BenchClock::now();
        QPainter painter(&image);
        ruler.paint(painter, context);
        painter.end();
        if (i >= warmUps)
            paints.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
    }
    printSeries("ruler paint, one hour at 200 pt/s", paints, "ms");

    // A scrub of 100 steps through the gesture, 10 pt apart, the preview's hooks stubbed.
    engine.renderPlayhead = [&hooks] { ++hooks; };
    engine.scrubPreview = [&hooks] { ++hooks; };
    engine.freezePlayhead = [] {};
    window.session.setTimelineZoom(50);
    area.horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    int laneRepaints = 0;
    QObject::connect(&model, &TimelinePanelModel::repaintRequested, [&laneRepaints] { ++laneRepaints; });
    std::vector<double> steps;
    for (int round = 0, rounds = bench::fullOrSmoke(20, 1); round < rounds; ++round) {
        TimelineScrubGesture scrub(model);
        for (int i = 0, count = bench::fullOrSmoke(100, 1); i < count; ++i) {
            now += 0.01;
            TimelinePointer pointer;
            pointer.pane = QPointF(300 + i * 10, 10);
            pointer.translation = QPointF(i * 10, 0);
            const BenchClock::time_point start = BenchClock::now();
            scrub.change(pointer);
            steps.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
        }
        TimelinePointer last;
        last.pane = QPointF(1290, 10);
        scrub.end(last);
    }
    printSeries("scrub step", steps, "ms");
    std::printf("lane repaints per scrub step: %.3f\n", double(laneRepaints) / double(steps.size()));
    std::printf("hook calls per scrub step: %.2f\n", double(hooks) / double(steps.size()));

    // Edge snapping as a trim asks for it on every pointer move.
    inputs.project = rulerProject(5000, 500, 200, 3600);
    inputs.projectRevision = 2;
    model.setInputs(inputs);
    window.session.setTimelineZoom(20);
    window.session.setPlayhead(1800);
    QSet<QUuid> excluded;
    for (int i = 0; i < 50; ++i)
        excluded.insert(inputs.project->timeline.clips[i * 97].id);
    for (const bool exclude : { false, true }) {
        std::vector<double> calls;
        double sink = 0;
        for (int i = 0, count = bench::fullOrSmoke(2000, 1); i < count; ++i) {
            const double t = 3600.0 * (i % 1000) / 1000 + 0.013;
            const BenchClock::time_point start = BenchClock::now();
            sink += model.snapEdgeTime(t, exclude ? excluded : QSet<QUuid> {}).time;
            calls.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
        }
        printSeries(exclude ? "snapEdgeTime, 50 clips excluded" : "snapEdgeTime, nothing excluded", calls, "ms");
        if (sink < 0)
            std::printf("%f\n", sink);
    }
    bench::printLoadAverage("load average");
    return 0;
}
