// The inspector column on the 2,000-clip project: a change that keeps the route (a playhead
// tick, another clip's edit) must stay under 0.2 ms with no widget made or deleted; a new
// subject of another kind under 8 ms to the first paint; one volume drag tick under 1 ms
// beyond the live edit itself; the caption re-pack test over 500 captions under 20 ms.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Media/CaptionReflow.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Inspector/EditorInspectorColumn.h"
#include "Features/Editor/Shell/EditorController.h"
#include "LargeProject.h"

#include <QApplication>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

double meanOf(const std::vector<double>& times)
{
    double sum = 0;
    for (double time : times)
        sum += time;
    return sum / double(times.size());
}

void printFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double p99 = times[std::min(times.size() - 1, std::size_t(0.99 * double(times.size())))];
    std::printf("%s mean: %s ms\n", label, fixedText(meanOf(times), 4).c_str());
    std::printf("%s p99: %s ms\n", label, fixedText(p99, 4).c_str());
}

// Column clip inspectors that do what a real one would with its inputs: keep them.
class KeepingClipInspector final : public InspectorViewOf<ClipInspectorInputs> {
public:
    KeepingClipInspector(const ClipInspectorInputs& inputs, QWidget* parent)
        : InspectorViewOf<ClipInspectorInputs>(parent)
        , last(inputs)
    {
    }
    void setInputs(const ClipInspectorInputs& inputs) override { last = inputs; }
    ClipInspectorInputs last;
};

std::vector<double> volumeTicks(AppState& state, const QUuid& id, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const TimelineClip* clip = nullptr;
        for (const TimelineClip& candidate : state.currentProject()->timeline.clips)
            if (candidate.id == id)
                clip = &candidate;
        TimelineClip live = *clip;
        live.volume = 0.2 + 0.001 * (i % 500);
        const auto begin = std::chrono::steady_clock::now();
        state.replaceClipLive(live);
        times.push_back(millisecondsSince(begin));
    }
    state.finishLiveEdit();
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load");
    bench::BenchAppState bench;
    AppState& state = *bench.state;
    VelotrineProject project = bench::largeProject();
    // A sound clip for the volume drag, at the end so every look-up walks the timeline.
    TimelineClip music;
    music.id = makeUuid();
    music.kind = ClipKind::music;
    music.track = TrackKind::music;
    music.start = MediaTime(10);
    music.duration = MediaTime(60);
    project.timeline.clips.append(music);
    const QString package = bench.writePackage(QStringLiteral("Large.zephyrcut"), project);
    QCoro::waitFor(state.openProject(package));

    EditorController::Services services;
    services.defaults = &bench.defaults;
    EditorController controller(state, std::move(services));
    QWidget window;
    controller.lifecycle().setWindow(&window);

    const QList<TimelineClip> clips = state.currentProject()->timeline.clips;
    // Late in the list, so every look-up walks most of the timeline.
    const QUuid overlay = clips[1999].id;
    const QUuid caption = clips[1990].id;

    // The volume drag without a column, for the reference.
    const std::vector<double> bare = volumeTicks(state, music.id, bench::fullOrSmoke(2000, 1));

    InspectorFactory factory;
    factory.clip
        = [](const ClipInspectorInputs& inputs, QWidget* parent) { return new KeepingClipInspector(inputs, parent); };
    EditorInspectorColumn column(controller, std::move(factory));
    column.resize(360, 900);
    column.show();
    QApplication::processEvents();
    std::printf("clips: %lld\n", static_cast<long long>(state.currentProject()->timeline.clips.size()));

    // Route kept: playhead ticks while playing with an overlay focused.
    controller.mutate([&](EditorState& s) {
        s.selection.selectClips({ overlay }, overlay);
        s.isPlaying = true;
    });
    QApplication::processEvents();
    int made = column.inspectorsMade();
    std::vector<double> ticks;
    for (int i = 0, count = bench::fullOrSmoke(5000, 1); i < count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        controller.setPlayhead(1 + i / 60.0);
        ticks.push_back(millisecondsSince(begin));
    }
    printFigures("route kept, playhead tick (controller and column)", ticks);
    std::printf("inspectors made during the ticks: %d\n", column.inspectorsMade() - made);

    // Route kept: another clip's edit. The column's share is its refresh after the edit.
    std::vector<double> refreshes;
    for (int i = 0, count = bench::fullOrSmoke(300, 1); i < count; ++i) {
        TimelineClip other = clips[2 + i];
        other.label = QStringLiteral("Edit %1").arg(i);
        state.perform(std::make_shared<ModifyClipCommand>(other));
        const auto begin = std::chrono::steady_clock::now();
        column.refresh();
        refreshes.push_back(millisecondsSince(begin));
    }
    printFigures("route kept, column refresh after another clip's edit", refreshes);
    std::printf("inspectors made during the edits: %d\n", column.inspectorsMade() - made);

    // A new subject of another kind, to the first paint.
    std::vector<double> switches;
    for (int i = 0, count = bench::fullOrSmoke(200, 2); i < count; ++i) {
        const QUuid id = i % 2 == 0 ? caption : overlay;
        const auto begin = std::chrono::steady_clock::now();
        controller.mutate([id](EditorState& s) { s.selection.selectClips({ id }, id); });
        column.repaint();
        switches.push_back(millisecondsSince(begin));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    printFigures("new subject of another kind to the first paint", switches);

    // A volume drag tick with the music clip shown in the column.
    controller.mutate([&](EditorState& s) {
        s.isPlaying = false;
        s.selection.selectClips({ music.id }, music.id);
    });
    QApplication::processEvents();
    const std::vector<double> shown = volumeTicks(state, music.id, bench::fullOrSmoke(2000, 1));
    printFigures("volume drag tick, live edit alone", bare);
    printFigures("volume drag tick, with the column", shown);
    std::printf("volume drag tick, the column's share: %s ms\n", fixedText(meanOf(shown) - meanOf(bare), 4).c_str());

    // The re-pack test over 500 captions, every one laid out.
    QList<TimelineClip> captions;
    for (int i = 0, count = bench::fullOrSmoke(500, 2); i < count; ++i) {
        TimelineClip clip;
        clip.id = makeUuid();
        clip.kind = ClipKind::caption;
        clip.track = TrackKind::captions;
        clip.start = MediaTime(i * 2.0);
        clip.duration = MediaTime(2);
        clip.transform.width = 0.8;
        clip.textStyle
            = TextClipStyle::subtitleDefault(QStringLiteral("Caption number %1 says a few short words here").arg(i));
        captions.append(clip);
    }
    TextClipStyle style = *captions.first().textStyle;
    style.maxWords = 0;
    style.maxLines = 3;
    std::vector<double> repacks;
    bool answer = false;
    for (int i = 0, count = bench::fullOrSmoke(20, 1); i < count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        answer = CaptionReflow::captionsNeedPackingReflow(captions, style, 2560, 1440);
        repacks.push_back(millisecondsSince(begin));
    }
    std::printf("re-pack test answer: %s\n", answer ? "true" : "false");
    printFigures("re-pack test over 500 captions", repacks);
    bench::printLoadAverage("load");
    return 0;
}
