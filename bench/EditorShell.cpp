// The editor controller on a long project with a group open: 2,000 clips (200 of them in
// the group) and 300 zoom blocks. A playhead update runs at display rate and must stay
// well under 0.2 ms without copying the project; a selection change, with the timeline
// panel's inputs and the window's actions refreshed, under 2 ms; refreshing the window's
// actions alone with 500 clips selected, under 0.5 ms; the preview toolbar's values that
// follow the playhead (crop target, title, reset, picture count), under 1 ms so that its
// quarter-second refresh while playing stays invisible. Figures in microseconds.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/PreviewToolbar.h"

#include <QApplication>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kClips = 2000;
constexpr int kGroupChildren = 200;
constexpr int kZooms = 300;

VelotrineProject longProject(QUuid& group)
{
    VelotrineProject project = VelotrineProject::newUntitled(2560, 1440);
    project.id = makeUuid();
    project.metadata.title = QStringLiteral("Long");
    TimelineClip box;
    box.id = group = makeUuid();
    box.kind = ClipKind::group;
    box.track = TrackKind::overlays;
    box.start = MediaTime(100);
    box.duration = MediaTime(400);
    box.label = QStringLiteral("Chapter");
    for (int i = 1; i < kClips; ++i) {
        TimelineClip clip;
        clip.id = makeUuid();
        const bool inGroup = i <= kGroupChildren;
        clip.kind = inGroup ? ClipKind::title : (i % 3 == 0 ? ClipKind::caption : ClipKind::overlay);
        clip.track = inGroup ? TrackKind::overlays : (i % 3 == 0 ? TrackKind::captions : TrackKind::broll);
        clip.layerIndex = i % 4;
        clip.start = MediaTime(inGroup ? 100 + i * 2.0 : i * 1.5);
        clip.duration = MediaTime(1.4);
        if (inGroup)
            clip.parentID = group;
        project.timeline.clips.append(clip);
    }
    // Last, so the breadcrumb's look-up walks the whole timeline.
    project.timeline.clips.append(box);
    for (int i = 0; i < kZooms; ++i) {
        ZoomBlock zoom;
        zoom.id = makeUuid();
        zoom.range = { MediaTime(i * 10.0), MediaTime(i * 10.0 + 4) };
        project.timeline.zooms.append(zoom);
    }
    return project;
}

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double time : times)
        sum += time;
    const double p99 = times[std::min(times.size() - 1, std::size_t(0.99 * double(times.size())))];
    std::printf("%s mean: %s us\n", label, fixedText(1000 * sum / double(times.size()), 3).c_str());
    std::printf("%s p99: %s us\n", label, fixedText(1000 * p99, 3).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    QUuid group;
    const QString package = bench.writePackage(QStringLiteral("Long.zephyrcut"), longProject(group));
    QCoro::waitFor(state.openProject(package));

    EditorController::Services editorServices;
    editorServices.defaults = &bench.defaults;
    EditorController controller(state, std::move(editorServices));
    QWidget window;
    controller.lifecycle().setWindow(&window);
    controller.mutate([&](EditorState& s) { s.compoundEditStack = { group }; });
    QApplication::processEvents();
    std::printf("clips: %lld, in the open group: %lld, zoom blocks: %lld\n",
        static_cast<long long>(state.currentProject()->timeline.clips.size()),
        static_cast<long long>(controller.timelineInputs().project->timeline.clips.size()),
        static_cast<long long>(state.currentProject()->timeline.zooms.size()));

    const auto shown = controller.timelineInputs().project;
    std::vector<double> ticks;
    for (int i = 0, count = bench::fullOrSmoke(20000, 1); i < count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        controller.setPlayhead(100 + i / 60.0);
        ticks.push_back(millisecondsSince(begin));
    }
    if (controller.timelineInputs().project != shown)
        std::printf("a playhead update replaced the panel's project\n");
    printFigures("playhead update", ticks);

    const QList<TimelineClip>& clips = state.currentProject()->timeline.clips;
    std::vector<double> selections;
    for (int i = 0, count = bench::fullOrSmoke(2000, 1); i < count; ++i) {
        const QUuid id = clips[(i * 7) % clips.size()].id;
        const auto begin = std::chrono::steady_clock::now();
        controller.mutate([id](EditorState& s) { s.selection.selectClips({ id }, id); });
        controller.refreshActions();
        selections.push_back(millisecondsSince(begin));
    }
    printFigures("selection change with panel inputs and actions refresh", selections);

    // The flags read the selection (grouping, links, flips), so a wide one is the costly case.
    QSet<QUuid> wide;
    for (int i = 0; i < 500; ++i)
        wide.insert(clips[kGroupChildren + 1 + i].id);
    controller.mutate([&](EditorState& s) {
        s.compoundEditStack.clear();
        s.selection.selectClips(wide);
    });
    QApplication::processEvents();
    std::vector<double> publishes;
    for (int i = 0, count = bench::fullOrSmoke(2000, 1); i < count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        controller.refreshActions();
        publishes.push_back(millisecondsSince(begin));
    }
    printFigures("window actions refresh, 500 clips selected", publishes);

    // The toolbar over the same editor: each refresh walks the clips for the crop target,
    // its labels and the picture count.
    PreviewToolbar toolbar(controller);
    for (const auto& [label, selection] :
        { std::pair { "preview toolbar playhead values, nothing selected", QSet<QUuid>() },
            std::pair { "preview toolbar playhead values, 500 clips selected", wide } }) {
        controller.mutate([&selection](EditorState& s) { s.selection.selectClips(selection); });
        std::vector<double> refreshes;
        for (int i = 0, count = bench::fullOrSmoke(2000, 1); i < count; ++i) {
            controller.setPlayhead(i * 1.5);
            const auto begin = std::chrono::steady_clock::now();
            toolbar.refreshPlayheadValues();
            refreshes.push_back(millisecondsSince(begin));
        }
        printFigures(label, refreshes);
    }
    return 0;
}
