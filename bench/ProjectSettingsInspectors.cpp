// The project-value inspectors with every section open, wired as the column wires them (each
// value handed back through setInputs): setInputs with a changed value for the webcam, key
// display and interaction sounds inspectors (target mean under 0.5 ms each), and one webcam
// size step from the slider to onLive with the camera pose recomputed (target under 0.1 ms).
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Features/Editor/Inspector/ProjectEffects/InteractionSoundsInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/KeyDisplayInspector.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspector.h"
#include "LargeProject.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

using namespace velotrine;

namespace {

// The refreshes of each inspector.
int effectBenchRounds() { return bench::fullOrSmoke(400, 1); }

double effectBenchMilliseconds(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printEffectBenchFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    const double p95 = times[std::min(times.size() - 1, std::size_t(0.95 * double(times.size())))];
    std::printf("%s mean: %s ms\n", label, fixedText(mean, 4).c_str());
    std::printf("%s p95: %s ms\n", label, fixedText(p95, 4).c_str());
}

// setInputs with a value that changes every round (`vary` makes round i's value).
template <typename Inspector, typename Inputs>
std::vector<double> timeEffectRefreshes(
    Inspector& inspector, Inputs inputs, const std::function<void(Inputs&, int)>& vary)
{
    std::vector<double> times;
    for (int i = 0; i < effectBenchRounds(); ++i) {
        vary(inputs, i);
        const auto begin = std::chrono::steady_clock::now();
        inspector.setInputs(inputs);
        times.push_back(effectBenchMilliseconds(begin));
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::printLoadAverage("load");

    WebcamInspectorInputs webcam;
    webcam.clip.id = QUuid::createUuid();
    webcam.clip.track = TrackKind::camera;
    webcam.clip.kind = ClipKind::cameraVideo;
    webcam.layout.syncWithZoom = true;
    {
        WebcamInspector inspector(webcam);
        inspector.resize(360, 1600);
        inspector.show();
        QApplication::processEvents();
        printEffectBenchFigures("webcam refresh",
            timeEffectRefreshes<WebcamInspector, WebcamInspectorInputs>(inspector, webcam, [](auto& in, int i) {
                in.layout.size = 0.2 + 0.001 * (i % 100);
                in.layout.borderWidth = (i % 7) * 0.5;
            }));
    }

    {
        // The host's side of a step: the layout lands and the camera clips take its pose.
        WebcamInspectorInputs live = webcam;
        WebcamInspector* target = nullptr;
        LayerTransform pose;
        live.live.onLive = [&](const WebcamLayout& layout) {
            pose = layout.transform(live.canvasAspect);
            WebcamInspectorInputs echoed = live;
            echoed.layout = layout;
            echoed.clip.transform = pose;
            target->setInputs(echoed);
        };
        live.live.onCommit = [] {};
        WebcamInspector inspector(live);
        target = &inspector;
        inspector.resize(360, 1600);
        inspector.show();
        QApplication::processEvents();
        InspectorSliderTrack* size = inspector.sizeTrack();
        std::vector<double> steps;
        emit size->dragStarted();
        for (int i = 0; i < effectBenchRounds(); ++i) {
            const auto begin = std::chrono::steady_clock::now();
            emit size->moved(0.1 + 0.002 * i);
            steps.push_back(effectBenchMilliseconds(begin));
        }
        emit size->dragFinished();
        printEffectBenchFigures("webcam size drag step (to onLive, pose and echo)", steps);
        std::printf("webcam last pose width: %s\n", fixedText(pose.width, 4).c_str());
    }

    {
        KeyDisplayInspectorInputs keys;
        KeyDisplayInspector inspector(keys);
        inspector.resize(360, 1600);
        inspector.show();
        QApplication::processEvents();
        printEffectBenchFigures("key display refresh",
            timeEffectRefreshes<KeyDisplayInspector, KeyDisplayInspectorInputs>(inspector, keys, [](auto& in, int i) {
                in.settings.scale = 0.8 + 0.01 * (i % 100);
                in.settings.maxVisible = 1 + i % 6;
            }));
    }

    {
        InteractionSoundsInspectorInputs sounds;
        InteractionSoundsInspector inspector(sounds);
        inspector.resize(360, 600);
        inspector.show();
        QApplication::processEvents();
        printEffectBenchFigures("interaction sounds refresh",
            timeEffectRefreshes<InteractionSoundsInspector, InteractionSoundsInspectorInputs>(
                inspector, sounds, [](auto& in, int i) {
                    in.settings.volume = 0.1 + 0.002 * i;
                    in.settings.typingEnabled = i % 2 == 0;
                }));
    }
    bench::printLoadAverage("load after");
    return 0;
}
