// The editing road of the application state as the editor drives it, on a long project:
// 2,000 clips, 300 zoom blocks and 100,000 recorded events. Each perform copies the open
// project, performs and repairs, and stores it back with the change comparison of the whole
// project; a keyboard nudge should stay within 8 ms, half a frame at 60 Hz. Each drag step
// replaces one clip live, also with the comparison; its p99 should stay under 4 ms. Then the
// wall time of a library scan of 40 packages of 500 clips each.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/Uuid.h"
#include "LargeProject.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace velotrine;

namespace {

TimelineClip makeClip(TrackKind track, ClipKind kind, double start, double duration, std::int64_t layer = 0)
{
    TimelineClip clip;
    clip.id = makeUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = layer;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    return clip;
}

// 300 main screen clips with camera and microphone, 200 music, 400 overlay and 500 caption
// clips (scaled by `percent` / 100), one zoom block per screen clip, and the events.
VelotrineProject longProject(int percent, int events)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(6, 14);
    VelotrineProject project = VelotrineProject::newUntitled(2560, 1440);
    project.id = makeUuid();
    project.metadata.title = QStringLiteral("Long");
    TimelineDocument& timeline = project.timeline;
    double start = 0;
    for (int i = 0; i < 3 * percent; ++i) {
        const double duration = length(random);
        timeline.clips.append(makeClip(TrackKind::screen, ClipKind::screenVideo, start, duration));
        timeline.clips.append(makeClip(TrackKind::camera, ClipKind::cameraVideo, start, duration));
        timeline.clips.append(makeClip(TrackKind::microphone, ClipKind::microphoneAudio, start, duration));
        ZoomBlock zoom;
        zoom.id = makeUuid();
        zoom.range = MediaRange { MediaTime(start + 1), MediaTime(start + std::min(4.0, duration - 1)) };
        timeline.zooms.append(zoom);
        start += duration;
    }
    const double end = start;
    for (int i = 0; i < 2 * percent; ++i)
        timeline.clips.append(makeClip(TrackKind::music, ClipKind::music, end * i / (2 * percent), 8, i % 2));
    for (int i = 0; i < 4 * percent; ++i)
        timeline.clips.append(makeClip(TrackKind::overlays, ClipKind::overlay, end * i / (4 * percent), 3, i % 3));
    for (int i = 0; i < 5 * percent; ++i)
        timeline.clips.append(makeClip(TrackKind::captions, ClipKind::caption, end * i / (5 * percent), 2.5));
    TimelineClipLaneResolver::resolveOverlaps(project, {});
    project.interactions.captureWidth = 2560;
    project.interactions.captureHeight = 1440;
    project.interactions.events.reserve(events);
    for (int i = 0; i < events; ++i) {
        InteractionEvent event;
        event.id = makeUuid();
        event.time = MediaTime(i / 60.0);
        event.kind = i % 50 == 0 ? InteractionEventKind::click : InteractionEventKind::move;
        event.x = (i % 1000) / 1000.0;
        event.y = (i % 777) / 777.0;
        project.interactions.events.append(event);
    }
    return project;
}

double percentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, std::size_t(fraction * double(times.size())))];
}

void printPercentiles(const char* label, const std::vector<double>& times)
{
    std::printf("%s p50: %s ms\n", label, fixedText(percentile(times, 0.5), 3).c_str());
    std::printf("%s p99: %s ms\n", label, fixedText(percentile(times, 0.99), 3).c_str());
}

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bench::printLoadAverage("load average");
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    const QString projects = bench.projects;
    const QString package = bench.writePackage(
        QStringLiteral("Long.zephyrcut"), bench::smokeRun() ? longProject(1, 10) : longProject(100, 100000));
    QCoro::waitFor(state.openProject(package));
    const VelotrineProject& open = *state.currentProject();
    std::printf("clips: %lld, zoom blocks: %lld, events: %lld\n", static_cast<long long>(open.timeline.clips.size()),
        static_cast<long long>(open.timeline.zooms.size()), static_cast<long long>(open.interactions.events.size()));

    TimelineClip overlay;
    for (const TimelineClip& clip : open.timeline.clips) {
        if (clip.track == TrackKind::overlays && clip.start.seconds > bench::fullOrSmoke(1000.0, 0.0)) {
            overlay = clip;
            break;
        }
    }
    std::vector<double> nudges;
    for (int i = 0, nudgeCount = bench::fullOrSmoke(1001, 2); i < nudgeCount; ++i) {
        const double start = i % 2 == 0 ? overlay.start.seconds + 1.0 / 30.0 : overlay.start.seconds;
        const auto command = std::make_shared<MoveClipsCommand>(
            QList<MoveClipsCommand::Item> { { overlay.id, MediaTime(start), {}, {} } }, false, true,
            std::set<TrackKind> { TrackKind::camera, TrackKind::microphone });
        const auto begin = std::chrono::steady_clock::now();
        state.perform(command);
        nudges.push_back(millisecondsSince(begin));
    }
    // The first edit after opening also warms the memory the clip list's copies reuse.
    std::printf("perform of the first nudge after opening: %s ms\n", fixedText(nudges.front(), 3).c_str());
    nudges.erase(nudges.begin());
    printPercentiles("perform of a one-frame nudge", nudges);

    std::vector<double> steps;
    TimelineClip dragged = overlay;
    for (int i = 0, stepCount = bench::fullOrSmoke(500, 1); i < stepCount; ++i) {
        dragged.transform.x += 0.0005;
        const auto begin = std::chrono::steady_clock::now();
        state.replaceClipLive(dragged);
        steps.push_back(millisecondsSince(begin));
    }
    printPercentiles("replaceClipLive of one drag step", steps);

    // The library scan reads only the small packages.
    QDir(package).removeRecursively();
    const VelotrineProject small = longProject(bench::fullOrSmoke(25, 1), 0);
    for (int i = 0, packages = bench::fullOrSmoke(40, 1); i < packages; ++i) {
        const QString path = QDir(projects).filePath(QStringLiteral("Library %1.zephyrcut").arg(i));
        QDir().mkpath(path);
        VelotrineProject copy = small;
        copy.id = makeUuid();
        ProjectPackageStore::writeProjectAtomically(copy, path);
    }
    const auto begin = std::chrono::steady_clock::now();
    QCoro::waitFor(state.refreshLibrary());
    const double refresh = millisecondsSince(begin);
    std::printf("refreshLibrary of %lld packages of %lld clips: %s ms\n",
        static_cast<long long>(state.projects().size()), static_cast<long long>(small.timeline.clips.size()),
        fixedText(refresh, 1).c_str());
    bench::printLoadAverage("load average");
    return 0;
}
