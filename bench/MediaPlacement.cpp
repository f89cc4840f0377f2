// The placement plan for 200 project media into the large project (2,000 clips) with the
// magnet on, which should stay under 5 ms, and beside it the perform of the
// AddClipsFromMediaCommand it feeds (lane repair included).
#include "App/AppState.h"
#include "BenchAppState.h"
#include "Core/Commands/AddClipsFromMediaCommand.h"
#include "Core/Media/MediaPlacementPlan.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "LargeProject.h"

#include <QApplication>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

constexpr int kPlacedMedia = 200;
constexpr int kPlanRuns = 200;
constexpr int kPerformRuns = 20;

double placementMilliseconds(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printPlacementFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&times](double fraction) {
        return times[std::min(times.size() - 1, std::size_t(fraction * double(times.size())))];
    };
    std::printf("%s p50: %s ms\n", label, fixedText(at(0.5), 3).c_str());
    std::printf("%s p99: %s ms\n", label, fixedText(at(0.99), 3).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load before");
    VelotrineProject project = bench::largeProject();
    QList<QUuid> ids;
    for (int i = 0; i < kPlacedMedia; ++i) {
        MediaReference media;
        media.id = makeUuid();
        const char* extension = i % 3 == 0 ? "mov" : i % 3 == 1 ? "png" : "m4a";
        media.relativePath = QStringLiteral("Media/Imported/item-%1.%2").arg(i).arg(QLatin1String(extension));
        media.width = 1920;
        media.height = 1080;
        media.duration = MediaTime(2);
        project.media.append(media);
        ids.append(media.id);
    }
    MediaPlacementPlan::Request request;
    request.at = 300;
    request.snapEnabled = true;

    std::vector<double> plans;
    MediaPlacementPlan::Plan made;
    for (int run = 0; run < kPlanRuns; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        made = MediaPlacementPlan::plan(
            project, MediaPlacementPlan::existingItems(project, ids), request, MediaPlacementPlan::Variant::existing);
        plans.push_back(placementMilliseconds(begin));
    }
    std::printf("clips: %lld, placed: %lld\n", static_cast<long long>(project.timeline.clips.size()),
        static_cast<long long>(made.clips.size()));
    printPlacementFigures("placement plan of 200 media", plans);

    bench::BenchAppState bench;
    AppState& state = *bench.state;
    QCoro::waitFor(state.openProject(bench.writePackage(QStringLiteral("Placement.zephyrcut"), project)));
    if (!state.currentProject()) {
        std::printf("the project did not open\n");
        return 1;
    }
    std::vector<double> performs;
    for (int run = 0; run < kPerformRuns; ++run) {
        const auto begin = std::chrono::steady_clock::now();
        const bool applied = state.perform(std::make_shared<AddClipsFromMediaCommand>(made.clips));
        performs.push_back(placementMilliseconds(begin));
        if (!applied) {
            std::printf("warning: the clips were not added\n");
            break;
        }
        state.undo();
    }
    printPlacementFigures("AddClipsFromMediaCommand perform of 200 clips", performs);
    bench::printLoadAverage("load after");
    return 0;
}
