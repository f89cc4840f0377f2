// The key-display lane painted with 2,000 recorded shortcuts of an unchanged project, on one
// core: the time per paint and how often the chips were mapped from the recording meanwhile.
#include "Core/Models/VelotrineProject.h"
#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Timeline/Blocks/KeyChipLane.h"
#include "Features/Timeline/Panel/TimelineBindings.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"
#include "LargeProject.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

double keyLaneCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(sched_getcpu(), 0), &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::printf("could not pin to one CPU\n");
    QApplication app(argc, argv);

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

    TimelineBindings bindings;
    PlayheadClock clock;
    PlaybackEngine engine(clock);
    TimelinePanelModel model(bindings, clock, engine);
    bindings.setPixelsPerSecond(100);
    TimelineLaneArea area(model);
    const auto lane = KeyChipLaneDelegate::install(area, model);
    TimelinePanelInputs inputs;
    inputs.project = project;
    inputs.projectRevision = 1;
    model.setInputs(inputs);

    TimelineRowContext row;
    row.lane = TimelineLane::of(TrackKind::keyDisplay, 0);
    row.rect = QRectF(0, 0, 600 * 100 + 24, 44);
    row.pixelsPerSecond = 100;
    QImage image(1920, 44, QImage::Format_ARGB32_Premultiplied);
    auto paint = [&](double scroll) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-scroll, 0);
        painter.setClipRect(QRectF(scroll, 0, 1920, 44));
        lane->paintRow(painter, row);
    };
    for (int i = 0; i < 10; ++i)
        paint(i * 10);
    const int mappingsBefore = lane->chipMappings();
    std::vector<double> cpu;
    for (int i = 0; i < 200; ++i) {
        const double start = keyLaneCpuMilliseconds();
        paint(i * 97);
        cpu.push_back(keyLaneCpuMilliseconds() - start);
    }
    std::sort(cpu.begin(), cpu.end());
    double sum = 0;
    for (double v : cpu)
        sum += v;
    std::printf("key lane paint, 2000 chips, mean (cpu): %.3f ms\n", sum / double(cpu.size()));
    std::printf("key lane paint p99 (cpu): %.3f ms\n", cpu[std::size_t(double(cpu.size()) * 0.99)]);
    std::printf("chip mappings between project changes: %d\n", lane->chipMappings() - mappingsBefore);
    bench::printLoadAverage("load average");
    return 0;
}
