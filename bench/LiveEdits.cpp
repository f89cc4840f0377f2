// The live road on a long project (2,000 clips, 100,000 recorded events): 600 live steps
// on the canvas settings and 600 on one clip, each as a drag makes them, with a panel
// listening to every change as the editor's panels do. A step changes the open project in
// place, so its p99 should stay under 2 ms (no copy of the clip list per step); the one
// history entry at the end of each drag (finishLiveEdit) should stay within a frame at
// 60 Hz, 16 ms.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "LargeProject.h"

#include <QGuiApplication>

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

double liveEditPercentile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, std::size_t(fraction * double(times.size())))];
}

void printSteps(const char* label, const std::vector<double>& times)
{
    std::printf("%s step median: %s ms\n", label, fixedText(liveEditPercentile(times, 0.5), 4).c_str());
    std::printf("%s step p99: %s ms\n", label, fixedText(liveEditPercentile(times, 0.99), 4).c_str());
    std::printf("%s first step: %s ms\n", label, fixedText(times.front(), 4).c_str());
}

template <typename Step> std::vector<double> timeSteps(int count, Step step)
{
    std::vector<double> times;
    times.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        step(i);
        times.push_back(millisecondsSince(begin));
    }
    return times;
}

double timeFinish(AppState& state)
{
    const auto begin = std::chrono::steady_clock::now();
    const bool recorded = state.finishLiveEdit();
    const double elapsed = millisecondsSince(begin);
    if (!recorded)
        std::printf("warning: the drag recorded nothing\n");
    return elapsed;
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
    const QString package = bench.writePackage(QStringLiteral("Long.zephyrcut"), bench::largeProject());
    QCoro::waitFor(state.openProject(package));
    if (!state.currentProject()) {
        std::printf("the project did not open\n");
        return 1;
    }
    std::printf("clips: %lld, events: %lld\n", static_cast<long long>(state.currentProject()->timeline.clips.size()),
        static_cast<long long>(state.currentProject()->interactions.events.size()));
    // A panel that reads what each step shows.
    double shownPadding = 0;
    double shownX = 0;
    const QUuid clipID = state.currentProject()->timeline.clips.at(1001).id;
    QObject::connect(&state, &AppState::currentProjectChanged, [&] {
        shownPadding = state.currentProject()->canvas.padding;
        shownX = state.currentProject()->timeline.clips.at(1001).transform.x;
    });

    const int steps = bench::fullOrSmoke(600, 1);
    state.beginLiveEdit(LiveEditKey::canvas());
    const std::vector<double> canvasSteps = timeSteps(steps, [&](int i) {
        CanvasSettings canvas = state.currentProject()->canvas;
        canvas.padding = 48 + 0.05 * i;
        state.applyLive(canvas);
    });
    const double canvasFinish = timeFinish(state);

    state.beginLiveEdit(LiveEditKey::clip(clipID));
    const TimelineClip start = state.currentProject()->timeline.clips.at(1001);
    const std::vector<double> clipSteps = timeSteps(steps, [&](int i) {
        TimelineClip clip = start;
        clip.transform.x = start.transform.x + 0.0005 * i;
        state.applyLive(clip);
    });
    const double clipFinish = timeFinish(state);

    printSteps("canvas", canvasSteps);
    std::printf("canvas finishLiveEdit: %s ms\n", fixedText(canvasFinish, 3).c_str());
    printSteps("clip", clipSteps);
    std::printf("clip finishLiveEdit: %s ms\n", fixedText(clipFinish, 3).c_str());
    std::printf("history entries: %lld\n", static_cast<long long>(state.commandStack().undoStack().size()));
    if (shownPadding != 48 + 0.05 * steps || shownX != start.transform.x + 0.0005 * steps)
        std::printf("warning: a step was not shown\n");
    bench::printLoadAverage("load average");
    return 0;
}
