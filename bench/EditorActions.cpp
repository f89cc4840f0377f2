// The editor's actions on the large project (2,000 clips) with 20 groups and 300 zoom
// blocks, each through its collaborator with AppState::perform included: a split at the
// playhead with nothing selected and a ripple delete of one linked pair should each stay
// within a frame at 60 Hz (16 ms); one auto-repeat of a canvas nudge with 50 layers
// selected (50 performs and one redraw) within the 33 ms of a 30 Hz key repeat; one live
// step of a keyframe drag on a clip with 200 keyframes within 4 ms (p99); and a paste of 200
// clips, printed. Each timed step is undone outside the timing, so every run starts from the
// same project.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorController.h"
#include "LargeProject.h"

#include <QApplication>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kGroups = 20;
constexpr int kGroupChildren = 5;
constexpr int kZoomBlocks = 300;
constexpr int kNudgedLayers = 50;
constexpr int kClipKeyframes = 200;
constexpr int kPastedClips = 200;

// The runs of each timed action.
int runCount() { return bench::fullOrSmoke(200, 1); }

struct ActionsProject {
    VelotrineProject project;
    QUuid linkedClip; // one of a linked pair
    QList<QUuid> nudged;
    QUuid keyframed;
    QUuid draggedKey;
    QSet<QUuid> copied;
};

ActionsProject actionsProject()
{
    ActionsProject made;
    VelotrineProject& project = made.project = bench::largeProject();
    QList<TimelineClip>& clips = project.timeline.clips;
    for (int g = 0; g < kGroups; ++g) {
        TimelineClip group;
        group.id = makeUuid();
        group.kind = ClipKind::group;
        group.track = TrackKind::overlays;
        group.layerIndex = 6;
        group.start = MediaTime(g * 50.0);
        group.duration = MediaTime(40);
        for (int c = 0; c < kGroupChildren; ++c)
            clips[g * 100 + c].parentID = group.id;
        clips.append(group);
    }
    const QUuid link = makeUuid();
    clips[1001].linkGroupID = link;
    clips[1003].linkGroupID = link;
    made.linkedClip = clips[1001].id;
    for (int i = 0; i < kNudgedLayers; ++i)
        made.nudged.append(clips[1500 + i].id);
    TimelineClip& keyframed = clips[1700];
    for (int k = 0; k < kClipKeyframes; ++k) {
        LayerKeyframe key;
        key.id = makeUuid();
        key.time = keyframed.duration.seconds * k / kClipKeyframes;
        key.transform.x = 0.3 + 0.001 * k;
        keyframed.keyframes.append(key);
    }
    made.keyframed = keyframed.id;
    made.draggedKey = keyframed.keyframes[kClipKeyframes / 2].id;
    for (int i = 0; i < kPastedClips; ++i)
        made.copied.insert(clips[200 + i].id);
    for (int i = 0; i < kZoomBlocks; ++i) {
        ZoomBlock zoom;
        zoom.id = makeUuid();
        zoom.range = { MediaTime(i * 3.0), MediaTime(i * 3.0 + 2) };
        project.timeline.zooms.append(zoom);
    }
    return made;
}

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double actionPercentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, std::size_t(fraction * double(times.size())))];
}

void printActionFigures(const char* label, const std::vector<double>& times)
{
    std::printf("%s p50: %s ms\n", label, fixedText(actionPercentile(times, 0.5), 3).c_str());
    std::printf("%s p99: %s ms\n", label, fixedText(actionPercentile(times, 0.99), 3).c_str());
}

// Times `step` runCount() times; `undo` steps back afterwards, untimed. A step that records
// nothing is said, as its figure would then time nothing.
template <typename Step> std::vector<double> timeAction(AppState& state, const char* label, int stepsPerRun, Step step)
{
    std::vector<double> times;
    times.reserve(runCount());
    for (int run = 0; run < runCount(); ++run) {
        const qsizetype before = state.commandStack().undoStack().size();
        const auto begin = std::chrono::steady_clock::now();
        step(run);
        times.push_back(millisecondsSince(begin));
        const qsizetype recorded = state.commandStack().undoStack().size() - before;
        if (recorded != stepsPerRun) {
            std::printf(
                "warning: %s recorded %lld steps, not %d\n", label, static_cast<long long>(recorded), stepsPerRun);
            return times;
        }
        for (qsizetype i = 0; i < recorded; ++i)
            state.undo();
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load before");
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    const ActionsProject made = actionsProject();
    const QString package = bench.writePackage(QStringLiteral("Actions.zephyrcut"), made.project);
    QCoro::waitFor(state.openProject(package));
    if (!state.currentProject()) {
        std::printf("the project did not open\n");
        return 1;
    }

    EditorController::Services services;
    services.defaults = &bench.defaults;
    // Delete and ripple delete run as posted tasks: here at once, so the timing holds them.
    services.post = [](std::function<void()> task) { task(); };
    EditorController controller(state, std::move(services));
    QWidget window;
    controller.lifecycle().setWindow(&window);
    QApplication::processEvents();
    std::printf("clips: %lld, zoom blocks: %lld\n",
        static_cast<long long>(state.currentProject()->timeline.clips.size()),
        static_cast<long long>(state.currentProject()->timeline.zooms.size()));

    const std::vector<double> splits = timeAction(state, "split", 1, [&](int run) {
        controller.mutate([](EditorState& s) { s.selection.selectClips({}); });
        controller.setPlayhead(200.25 + run * 0.5);
        controller.verbs().cut().splitSelected();
    });
    printActionFigures("split at the playhead, nothing selected", splits);

    const std::vector<double> ripples = timeAction(state, "ripple delete", 1, [&](int) {
        controller.mutate([&](EditorState& s) { s.selection.selectClips({ made.linkedClip }, made.linkedClip); });
        controller.verbs().cut().rippleDeleteSelected();
    });
    printActionFigures("ripple delete of a linked pair", ripples);

    controller.setPlayhead(760);
    controller.mutate([&](EditorState& s) {
        s.selection.selectClips(QSet<QUuid>(made.nudged.cbegin(), made.nudged.cend()));
        s.editSurface = EditorEditSurface::canvas;
    });
    const std::vector<double> nudges = timeAction(state, "canvas nudge", kNudgedLayers,
        [&](int run) { controller.verbs().keyboard().nudgeCanvasSelection(run % 2 ? 0.005 : -0.005, 0); });
    printActionFigures("canvas nudge of 50 layers", nudges);

    // One drag of a diamond: every live step is timed, the commit and its undo are not.
    double keyTime = 0;
    for (const TimelineClip& clip : state.currentProject()->timeline.clips)
        if (clip.id == made.keyframed)
            for (const LayerKeyframe& key : clip.keyframes)
                if (key.id == made.draggedKey)
                    keyTime = key.time;
    std::vector<double> retimes;
    retimes.reserve(runCount());
    for (int run = 0; run < runCount(); ++run) {
        const QHash<QUuid, double> times { { made.draggedKey, keyTime + 0.0005 * (run % 40) } };
        const auto begin = std::chrono::steady_clock::now();
        controller.verbs().keyframes().liveKeyframeTimes(made.keyframed, times);
        retimes.push_back(millisecondsSince(begin));
    }
    const qsizetype beforeCommit = state.commandStack().undoStack().size();
    controller.verbs().keyframes().commitKeyframeTimes(made.keyframed, { { made.draggedKey, keyTime + 0.01 } });
    if (state.commandStack().undoStack().size() != beforeCommit + 1)
        std::printf("warning: the keyframe drag recorded no step\n");
    else
        state.undo();
    printActionFigures("live keyframe retime, 200 keyframes", retimes);

    controller.mutate([&](EditorState& s) {
        s.selection.selectClips(made.copied);
        s.selection.selectZooms({});
    });
    controller.verbs().clipboard().copyTimelineSelection();
    std::vector<double> pastes;
    for (int run = 0, runs = bench::fullOrSmoke(20, 1); run < runs; ++run) {
        const qsizetype before = state.commandStack().undoStack().size();
        const auto begin = std::chrono::steady_clock::now();
        controller.verbs().clipboard().pasteTimelineClipboard();
        pastes.push_back(millisecondsSince(begin));
        if (state.commandStack().undoStack().size() != before + 1) {
            std::printf("warning: the paste recorded no step\n");
            break;
        }
        state.undo();
    }
    printActionFigures("paste of 200 clips", pastes);
    bench::printLoadAverage("load after");
    return 0;
}
