// The shape and media layer inspectors on a 500-clip project on a real AppState, wired as
// the column wires them (the live road, the commit, the echo of every change): a 120-value
// "Fill opacity" drag on a pen path of 200 points with 20 keyframes (target p95 under
// 6 ms), a 120-value "Opacity" drag on a b-roll layer with every section open (under 4 ms),
// and setInputs with a moving playhead on a layer with 20 keyframes (p95 under 1.5 ms).
#include "App/AppState.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "BenchAppState.h"
#include "BenchOptions.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Inspector/InspectorBoundSlider.h"
#include "Features/Editor/Inspector/Overlay/OverlayClipInspector.h"
#include "Features/Editor/Inspector/Shape/ShapeClipInspector.h"
#include "LargeProject.h"

#include <QApplication>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

double layerBenchMilliseconds(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void printLayerBenchFigures(const char* label, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at
        = [&times](double q) { return times[std::min(times.size() - 1, std::size_t(q * double(times.size())))]; };
    std::printf("%s p50: %s ms\n", label, fixedText(at(0.5), 3).c_str());
    std::printf("%s p95: %s ms\n", label, fixedText(at(0.95), 3).c_str());
}

QList<LayerKeyframe> layerBenchKeyframes(int count, double duration)
{
    QList<LayerKeyframe> keys;
    for (int i = 0; i < count; ++i) {
        LayerKeyframe key;
        key.id = makeUuid();
        key.time = duration * i / (count - 1);
        key.transform.x = 0.3 + 0.4 * (i % 2);
        key.transform.width = 0.3;
        key.transform.height = 0.3;
        keys.append(key);
    }
    return keys;
}

struct LayerBenchIDs {
    QUuid path = makeUuid();
    QUuid broll = makeUuid();
};

VelotrineProject layerBenchProject(const LayerBenchIDs& ids)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    for (int i = 0; i < 498; ++i) {
        TimelineClip shape;
        shape.id = makeUuid();
        shape.kind = ClipKind::shape;
        shape.track = TrackKind::overlays;
        shape.layerIndex = i % 4;
        shape.start = MediaTime(i * 2.0);
        shape.duration = MediaTime(3);
        shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        project.timeline.clips.append(shape);
    }
    TimelineClip path;
    path.id = ids.path;
    path.kind = ClipKind::path;
    path.track = TrackKind::overlays;
    path.layerIndex = 5;
    path.start = MediaTime(100);
    path.duration = MediaTime(10);
    path.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    for (int i = 0; i < 200; ++i) {
        const double angle = 2 * M_PI * i / 200;
        path.shapeStyle->pathPoints.append({ 0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle), {}, {} });
    }
    path.keyframes = layerBenchKeyframes(20, 10);
    for (LayerKeyframe& key : path.keyframes)
        key.shapeStyle = path.shapeStyle;
    project.timeline.clips.append(path);
    TimelineClip broll;
    broll.id = ids.broll;
    broll.kind = ClipKind::broll;
    broll.track = TrackKind::broll;
    broll.start = MediaTime(200);
    broll.duration = MediaTime(10);
    broll.keyframes = layerBenchKeyframes(20, 10);
    project.timeline.clips.append(broll);
    return project;
}

const TimelineClip& layerBenchClip(AppState& state, const QUuid& id)
{
    for (const TimelineClip& clip : state.currentProject()->timeline.clips)
        if (clip.id == id)
            return clip;
    std::abort();
}

ClipInspectorCommon layerBenchCommon(AppState& state, const QUuid& id, double playhead)
{
    ClipInspectorCommon common;
    common.clip = layerBenchClip(state, id);
    common.playheadSeconds = playhead;
    common.onLive = [&state](const TimelineClip& live) { state.replaceClipLive(live); };
    common.onCommit
        = [&state](const TimelineClip& before, const TimelineClip& after) { state.finishLiveClipEdit(before, after); };
    return common;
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
    const LayerBenchIDs ids;
    const QString package = bench.writePackage(QStringLiteral("Layers.zephyrcut"), layerBenchProject(ids));
    QCoro::waitFor(state.openProject(package));
    std::printf("clips: %lld\n", static_cast<long long>(state.currentProject()->timeline.clips.size()));

    {
        // The pen path at a playhead between two keyframes: every tick samples them.
        const double playhead = 104.2;
        const auto inputs = [&] {
            ShapeInspectorInputs shape;
            shape.common = layerBenchCommon(state, ids.path, playhead);
            shape.pendingEdits = &state;
            return shape;
        };
        ShapeClipInspector inspector(inputs());
        inspector.resize(360, 2400);
        inspector.show();
        int echoes = 0;
        const QMetaObject::Connection echo
            = QObject::connect(&state, &AppState::currentProjectChanged, &inspector, [&] {
                  ++echoes;
                  inspector.setInputs(inputs());
              });
        QApplication::processEvents();
        InspectorSlider* fill = inspector.shapeSection()->fillOpacity()->slider();
        std::vector<double> ticks;
        emit fill->dragStarted();
        for (int i = 0, count = bench::fullOrSmoke(120, 1); i < count; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            emit fill->valueEdited(0.2 + 0.005 * i);
            ticks.push_back(layerBenchMilliseconds(begin));
        }
        emit fill->dragFinished();
        inspector.prepareForRemoval();
        QObject::disconnect(echo);
        printLayerBenchFigures("pen path Fill opacity drag tick (200 points, 20 keyframes)", ticks);
        std::printf("pen path echoes during the drag: %d\n", echoes);
    }

    {
        const auto inputs = [&](double playhead) {
            OverlayInspectorInputs layer;
            layer.common = layerBenchCommon(state, ids.broll, playhead);
            layer.mediaHasAudio = true;
            layer.onChange = [](const TimelineClip&) {};
            layer.onCrop = [] {};
            layer.speedPresets = inspectorSpeedPresets();
            layer.framePresets = inspectorFramePresets();
            return layer;
        };
        double playhead = 203;
        OverlayClipInspector inspector(inputs(playhead));
        inspector.resize(360, 3200);
        inspector.show();
        int echoes = 0;
        const QMetaObject::Connection echo
            = QObject::connect(&state, &AppState::currentProjectChanged, &inspector, [&] {
                  ++echoes;
                  inspector.setInputs(inputs(playhead));
              });
        QApplication::processEvents();
        InspectorSlider* opacity = inspector.layoutSection()->slider(QStringLiteral("Opacity"))->slider();
        std::vector<double> ticks;
        emit opacity->dragStarted();
        for (int i = 0, count = bench::fullOrSmoke(120, 1); i < count; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            emit opacity->valueEdited(1.0 - 0.005 * i);
            ticks.push_back(layerBenchMilliseconds(begin));
        }
        emit opacity->dragFinished();
        printLayerBenchFigures("b-roll Opacity drag tick (every section open)", ticks);
        std::printf("b-roll echoes during the drag: %d\n", echoes);
        QObject::disconnect(echo);

        std::vector<double> refreshes;
        for (int i = 0, count = bench::fullOrSmoke(600, 1); i < count; ++i) {
            playhead = 200 + 10.0 * i / 600;
            const OverlayInspectorInputs moved = inputs(playhead);
            const auto begin = std::chrono::steady_clock::now();
            inspector.setInputs(moved);
            refreshes.push_back(layerBenchMilliseconds(begin));
        }
        printLayerBenchFigures("b-roll playback refresh (setInputs, 20 keyframes)", refreshes);
        inspector.prepareForRemoval();
    }
    bench::printLoadAverage("load after");
    return 0;
}
