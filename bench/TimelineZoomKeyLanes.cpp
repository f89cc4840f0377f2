// The utility lanes on one core: the zoom lane laid out and painted with 300 zoom blocks over
// 5,000 clips (and how often the picture span was looked for per paint), the key-display lane
// painted with 2,000 recorded shortcuts of an unchanged project (and how often the chips were
// mapped meanwhile), and the area one tick of the voiceover ghost repaints.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Blocks/KeyChipLane.h"
#include "Features/Timeline/Blocks/VoiceoverGhost.h"
#include "Features/Timeline/Blocks/ZoomLaneRows.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "LargeProject.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace velotrine;

namespace {

double keyLaneCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

void printCpuSeries(const char* name, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    std::printf("%s mean (cpu): %.3f ms\n", name, sum / double(values.size()));
    std::printf("%s p99 (cpu): %.3f ms\n", name, values[std::size_t(double(values.size()) * 0.99)]);
}

// Paints `lane`'s row of `track` on a 1920-pt strip of a 600-s timeline at 100 pt/s: ten
// warm-up paints, then `warmedUp`, then 200 paints at new scroll offsets, each timed.
std::vector<double> timedLanePaints(
    TimelineLaneRowDelegate& lane, TrackKind track, const std::function<void()>& warmedUp)
{
    TimelineRowContext row;
    row.lane = TimelineLane::of(track, 0);
    row.rect = QRectF(0, 0, 600 * 100 + 24, 44);
    row.pixelsPerSecond = 100;
    QImage image(1920, 44, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](double scroll) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-scroll, 0);
        painter.setClipRect(QRectF(scroll, 0, 1920, 44));
        lane.paintRow(painter, row);
    };
    for (int i = 0, warmUps = bench::fullOrSmoke(10, 1); i < warmUps; ++i)
        paint(i * 10);
    warmedUp();
    std::vector<double> cpu;
    for (int i = 0, count = bench::fullOrSmoke(200, 1); i < count; ++i) {
        const double start = keyLaneCpuMilliseconds();
        paint(i * 97);
        cpu.push_back(keyLaneCpuMilliseconds() - start);
    }
    return cpu;
}

// 300 blocks of 1 s every 2 s, over 5,000 main clips of 0.12 s.
void benchZoomLane()
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    for (int i = 0; i < 5000; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        clip.start = MediaTime(i * 0.12);
        clip.duration = MediaTime(0.12);
        clip.sourceIn = MediaTime(i * 0.12);
        project->timeline.clips.append(clip);
    }
    for (int i = 0; i < 300; ++i) {
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        zoom.range = MediaRange { MediaTime(i * 2.0), MediaTime(i * 2.0 + 1) };
        zoom.strength = 0.2 + (i % 8) * 0.3;
        zoom.isManual = i % 3 != 0;
        project->timeline.zooms.append(zoom);
    }
    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    window.session.setTimelineZoom(100);
    window.session.changeSelection([&](EditorSelection& s) { s.selectZooms({ project->timeline.zooms[3].id }); });
    TimelineLaneArea area(model);
    const auto lane = ZoomLaneRowDelegate::install(area, model);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    model.setInputs(inputs);

    int lookupsBefore = 0;
    const std::vector<double> cpu
        = timedLanePaints(*lane, TrackKind::zoomPan, [&] { lookupsBefore = lane->pictureSpanLookups(); });
    printCpuSeries("zoom lane layout and paint, 300 blocks over 5000 clips,", cpu);
    std::printf("picture span lookups per paint: %.2f\n",
        double(lane->pictureSpanLookups() - lookupsBefore) / double(cpu.size()));
}

// A take recorded for 30 s at 100 px/s, ticked at 60 Hz on the panel's lanes.
void benchVoiceoverGhost()
{
    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    TimelineClip screen;
    screen.id = QUuid::createUuid();
    screen.kind = ClipKind::screenVideo;
    screen.track = TrackKind::screen;
    screen.duration = MediaTime(120);
    project->timeline.clips = { screen };
    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    window.session.setTimelineZoom(50);
    const QDateTime started = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QDateTime wall = started;
    model.setWallClock([&wall] { return wall; });
    TimelineLaneArea area(model);
    ClipLaneRowDelegate::install(area, model);
    area.resize(1920 + 148, 400);
    area.show();
    VoiceoverGhostRedraw redraw(area, model);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    inputs.isRecordingVoiceover = true;
    inputs.voiceoverStartedAt = started;
    inputs.voiceoverTimelineStart = 2;
    model.setInputs(inputs);
    QApplication::processEvents();
    double largestArea = 0;
    double sumArea = 0;
    const int kTicks = bench::fullOrSmoke(30 * 60, 2);
    for (int i = 1; i <= kTicks; ++i) {
        wall = started.addMSecs(qint64(i * 1000.0 / 60));
        redraw.tick();
        const QRect repainted = redraw.lastRepaint();
        const double seconds = i / 60.0;
        // The ghost's own rectangle this tick and the one it grew from, with the pixel of slack.
        const double ghost = (std::ceil(std::max(seconds * 50, 8.0)) + 2) * (38 + 2);
        const double areaNow = double(repainted.width()) * repainted.height();
        largestArea = std::max(largestArea, areaNow / ghost);
        sumArea += areaNow;
    }
    std::printf("ghost tick repaint area, mean: %.0f px² (viewport %d px²)\n", sumArea / kTicks,
        area.viewport()->width() * area.viewport()->height());
    std::printf("ghost tick repaint area over its own rectangle, worst: %.3f\n", largestArea);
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

    benchZoomLane();
    benchVoiceoverGhost();

    auto project = std::make_shared<VelotrineProject>(VelotrineProject::newUntitled(1920, 1080));
    TimelineClip screen;
    screen.id = QUuid::createUuid();
    screen.kind = ClipKind::screenVideo;
    screen.track = TrackKind::screen;
    screen.duration = MediaTime(600);
    project->timeline.clips = { screen };
    const QString labels[] = { QStringLiteral("⌘S"), QStringLiteral("⌘⇧Z"), QStringLiteral("⌃C"),
        QStringLiteral("⌥Tab"), QStringLiteral("⌘V") };
    for (int i = 0; i < 2000; ++i) {
        InteractionEvent event;
        event.id = QUuid::createUuid();
        event.kind = InteractionEventKind::keyActivity;
        // Bursts of five, so the lane fans chips out.
        event.time = MediaTime(i / 5 * 0.3 + (i % 5) * 0.02);
        event.keyLabel = labels[i % 5];
        project->interactions.events.append(event);
    }

    velotrine::bench::BenchSession window;
    TimelinePanelModel model(window.session);
    window.session.setTimelineZoom(100);
    TimelineLaneArea area(model);
    const auto lane = KeyChipLaneDelegate::install(area, model);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    model.setInputs(inputs);

    int mappingsBefore = 0;
    const std::vector<double> cpu
        = timedLanePaints(*lane, TrackKind::keyDisplay, [&] { mappingsBefore = lane->chipMappings(); });
    printCpuSeries("key lane paint, 2000 chips,", cpu);
    std::printf("chip mappings between project changes: %d\n", lane->chipMappings() - mappingsBefore);
    bench::printLoadAverage("load average");
    return 0;
}
