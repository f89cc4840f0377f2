// The canvas stack of the preview stage: the canvas image at 1600 x 900 device pixels through
// the stack's one render request (the polished, rounded plate with its shadow from a
// 1920 x 1080 frame under a 2x zoom, five image overlays, two texts and the pointer, clipped
// to the canvas's rounded frame), mean and worst per frame on one thread over 60 frames;
// and, for a stack of 50 active layers, the builders' fresh records and their
// reconciliation, each a mean over 200 rounds. One figure per line.
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "BenchSession.h"
#include "BenchStillPlayer.h"

#include "Features/Editor/Preview/Layers/PreviewVisualStack.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Imaging/ParallelRows.h"
#include "Platform/Media/PreviewMediaPlayer.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

// The layered frame without webcam and key chips, the pointer shown.
VelotrineProject benchProject(int images)
{
    VelotrineProject project = layeredProject({ true, true, false, false, images });
    project.cursor.visible = true;
    project.keyDisplay.visible = false;
    return project;
}

// The stage's pieces without its widget.
struct Stage {
    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits liveEdits { inputs, session, state, clock };
    PreviewStageQueries queries { inputs, session, state, liveEdits, clock };
    PreviewVisualStack visual { inputs, session, liveEdits, queries, clock };

    PreviewStackParameters parameters(const PreviewMediaPlayer* player, QSizeF canvas) const
    {
        PreviewStackParameters stack;
        stack.player = player;
        stack.fitted = QRectF(QPointF(0, 0), canvas);
        stack.exportCanvasSize = QSizeF(kLayeredSize);
        stack.canvas = inputs.project->canvas;
        stack.layout = CanvasPresentationLayout::make(stack.canvas, stack.fitted, QSizeF(kLayeredSize));
        stack.screenRect = stack.layout.screenRect;
        stack.polished = stack.canvas.isPolished;
        return stack;
    }
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    setImagingThreadLimit(1);
    QTemporaryDir package;
    writeLayeredPictures(package.path());
    ExportFrameRenderer::clearFrameCaches();

    StillPlayer player(screenPicture(kLayeredSize));
    {
        Stage stage;
        stage.inputs.packageURL = package.path();
        stage.inputs.project = benchProject(5);
        const PreviewStackParameters stack = stage.parameters(&player, QSizeF(800, 450));
        const QSize device(1600, 900);
        // As the stage frames a canvas that clips its content: the 2-point rounded frame.
        const CanvasFraming framing = CanvasFraming::forStage(true, stack.fitted, 0, stack.fitted, 2);
        double total = 0;
        double worst = 0;
        const int frames = bench::fullOrSmoke(60, 1);
        for (int i = -3; i < frames; ++i) {
            stage.state.sampleTime = 1 + i / 30.0;
            const auto start = std::chrono::steady_clock::now();
            const PreviewFrameContext frame = stage.queries.evaluate();
            stage.visual.refresh(frame, stack, QStringLiteral("zoom-bench-0"));
            std::optional<FrameRequest> request = stage.visual.frameRequest(frame, stack, device, framing);
            const QImage image = FrameRenderer::render(*request);
            const double ms = msSince(start);
            if (i < 0)
                continue; // warm-up: pictures into the cache
            total += ms;
            worst = std::max(worst, ms);
        }
        std::printf("canvas_stack_1600x900_mean: %.2f ms/frame\n", total / frames);
        std::printf("canvas_stack_1600x900_worst: %.2f ms/frame\n", worst);
    }
    {
        Stage stage;
        stage.inputs.packageURL = package.path();
        stage.inputs.project = benchProject(47); // with the plate, two texts and the pointer: 50 layers
        const PreviewStackParameters stack = stage.parameters(&player, QSizeF(800, 450));
        const PreviewFrameContext frame = stage.queries.evaluate();
        CanvasLayerStack layers;
        layers.reconcile(stage.visual.builder().build(frame, stack, QStringLiteral("zoom-bench-0")));
        const int rounds = bench::fullOrSmoke(200, 1);
        double building = 0;
        double reconciling = 0;
        for (int i = 0; i < rounds; ++i) {
            auto start = std::chrono::steady_clock::now();
            CanvasStackPlan plan = stage.visual.builder().build(frame, stack, QStringLiteral("zoom-bench-0"));
            building += msSince(start);
            start = std::chrono::steady_clock::now();
            layers.reconcile(std::move(plan));
            reconciling += msSince(start);
        }
        std::printf("canvas_stack_build_%d_layers: %.3f ms\n", layers.size(), building / rounds);
        std::printf("canvas_stack_reconcile_%d_layers: %.3f ms\n", layers.size(), reconciling / rounds);
    }
    return 0;
}
