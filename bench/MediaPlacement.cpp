// The placement plan for 200 project media into the large project (2,000 clips) with the
// magnet on, which should stay under 5 ms, and beside it the perform of the
// AddClipsFromMediaCommand it feeds (lane repair included). Then the extraction of a
// 10-minute 1080p video's 48 kHz stereo sound: AAC copied (target under 1 s) and PCM encoded
// (target under 20 s), with their real-time factors. The video is written at 2 frames a
// second so that making the fixture stays cheap; the sound is the full ten minutes.
#include "App/AppState.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Commands/AddClipsFromMediaCommand.h"
#include "Core/Media/MediaPlacementPlan.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "LargeProject.h"
#include "Platform/Media/AudioTrackExtractor.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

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
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load before");
    VelotrineProject project = bench::largeProject();
    QList<QUuid> ids;
    for (int i = 0, placed = bench::fullOrSmoke(200, 3); i < placed; ++i) {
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
    for (int run = 0, runs = bench::fullOrSmoke(200, 1); run < runs; ++run) {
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
    for (int run = 0, runs = bench::fullOrSmoke(20, 1); run < runs; ++run) {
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
    bench::printLoadAverage("load after placement");

    const double kFixtureSeconds = bench::fullOrSmoke(600.0, 1.0);
    QTemporaryDir folder;
    for (const TestPatternAudio audio : { TestPatternAudio::aac, TestPatternAudio::pcm }) {
        const bool aac = audio == TestPatternAudio::aac;
        const QString source = folder.filePath(aac ? QStringLiteral("Talk-aac.mov") : QStringLiteral("Talk-pcm.mov"));
        TestPatternOptions options;
        options.durationSeconds = kFixtureSeconds;
        options.size = QSize(1920, 1080);
        options.frameRate = 2;
        options.keyframeInterval = 20;
        options.bFrames = 0;
        options.audio = audio;
        options.channelCount = 2;
        writeTestPattern(source, options);
        const QString destination = folder.filePath(QStringLiteral("Audio/Generated/Talk_audio.m4a"));
        const auto begin = std::chrono::steady_clock::now();
        AudioTrackExtractor::extract(source, destination);
        const double seconds = placementMilliseconds(begin) / 1000;
        std::printf("%s of 10 minutes: %s s (target under %s s), %s x real time\n",
            aac ? "AudioTrackExtractor AAC copy" : "AudioTrackExtractor PCM re-encode", fixedText(seconds, 3).c_str(),
            aac ? "1" : "20", fixedText(kFixtureSeconds / seconds, 1).c_str());
        bench::printLoadAverage("load after extraction");
    }
    return 0;
}
