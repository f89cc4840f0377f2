// Dragging a selected image overlay's corner on the preview stage: 120 steps, each a mouse
// move (the chrome's resize step, its live pose and the stage's refresh) and a paint of the
// 1000 x 700 stage, at device pixel ratios 1 and 2, mean and p95; the share of a step spent
// rebuilding the render snapshot for the new pose; and the chrome's hover hit test per mouse
// move. On the 2,000-clip project with 20 image overlays active. Then, with 200 layers active
// (texts, stroked shapes, pen paths, the overlays, groups with masks): picking per click (the
// candidates and the pick bounds), mean and worst, and a bridge move step of three selected
// layers (the move, the refresh and a paint): drags of 120 steps alternating between the whole
// project and the 200 layers alone, mean, p50, p95 and the first steps of each, and the ratios
// (BenchProjectSizes.h). Last, a guide drag of 120 steps (the live canvas handed back to the
// stage), 60 of them with the paint the window delivers for the step (what the guide left and
// entered) and 60 with a whole-stage paint, mean and p95, with the stage evaluations it caused,
// and both rulers with guides and snap lines painted at 1080p from their cached strips; last,
// 200 Ctrl-scroll events at 1 kHz: the view updates they gave, the longest main-thread stall and
// the one render at the zoom reached after them. One figure per line.
// Usage: bench_CanvasManipulation [--rounds N (counted drags on each size, 8)] [--sizes-only]
#include "BenchInput.h"
#include "BenchOptions.h"
#include "BenchProjectSizes.h"
#include "BenchSession.h"
#include "BenchStillPlayer.h"
#include "BenchTiming.h"
#include "LargeProject.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/CanvasGuidesOverlay.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/PreviewCanvasPicking.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewSessionWatch.h"
#include "Features/Editor/Preview/PreviewStageGeometry.h"
#include "Features/Editor/Preview/PreviewViewGestures.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Frame/LowerLayersCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

TimelineClip benchLayer(ClipKind kind, int index, double x, double y, double size)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = kind;
    clip.track = TrackKind::overlays;
    clip.layerIndex = 100 + index;
    clip.start = MediaTime(0);
    clip.duration = MediaTime(10);
    clip.transform.x = x;
    clip.transform.y = y;
    clip.transform.width = size;
    clip.transform.height = size;
    return clip;
}

// 180 more layers over the 20 overlays: 50 texts, 50 stroked shapes, 40 pen paths and 20 mask
// groups, each with its mask shape. The first three shapes are returned for the move.
QList<QUuid> addPickingLayers(VelotrineProject& project)
{
    QList<QUuid> shapes;
    const auto spot = [](int i, double salt) { return 0.1 + std::fmod(i * 0.137 + salt, 0.8); };
    for (int i = 0; i < 50; ++i) {
        TimelineClip text = benchLayer(ClipKind::title, i, spot(i, 0.01), spot(i, 0.33), 0.12);
        text.transform.rotation = i % 7 * 5;
        project.timeline.clips.append(text);
    }
    for (int i = 0; i < 50; ++i) {
        TimelineClip shape = benchLayer(ClipKind::shape, 50 + i, spot(i, 0.21), spot(i, 0.05), 0.1);
        ShapeClipStyle style = ShapeClipStyle::solid(i % 2 ? ShapeClipStyle::Kind::star : ShapeClipStyle::Kind::line);
        style.strokeWidth = 4 + i % 5;
        shape.shapeStyle = style;
        project.timeline.clips.append(shape);
        if (shapes.size() < 3)
            shapes.append(shape.id);
    }
    for (int i = 0; i < 40; ++i) {
        TimelineClip pen = benchLayer(ClipKind::path, 100 + i, spot(i, 0.47), spot(i, 0.61), 0.15);
        ShapeClipStyle style = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
        for (int k = 0; k < 12; ++k) {
            PathPoint point;
            point.x = 0.5 + 0.45 * std::cos(k * 0.5);
            point.y = 0.5 + 0.45 * std::sin(k * 0.7);
            point.handleOut = PathTangent { 0.05, 0.02 };
            style.pathPoints.append(point);
        }
        pen.shapeStyle = style;
        project.timeline.clips.append(pen);
    }
    for (int i = 0; i < 20; ++i) {
        TimelineClip group = benchLayer(ClipKind::group, 140 + i, spot(i, 0.73), spot(i, 0.19), 0.25);
        group.isMaskGroup = i % 2 == 0;
        TimelineClip mask = benchLayer(ClipKind::shape, 160 + i, group.transform.x, group.transform.y, 0.2);
        mask.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::ellipse);
        mask.parentID = group.id;
        project.timeline.clips.append(group);
        project.timeline.clips.append(mask);
    }
    return shapes;
}

// The corner drag at device pixel ratios 1 and 2, the share of a step rebuilding the render
// snapshot, and the chrome's hover hit test.
void cornerDragAndHover(PreviewPlayer& stage, quint64& timestamp)
{
    for (const double ratio : { 1.0, 2.0 }) {
        QImage target(int(1000 * ratio), int(700 * ratio), QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(ratio);
        const auto paint = [&] {
            QPainter painter(&target);
            stage.render(&painter);
        };
        paint(); // warm: pictures loaded and decoded
        QApplication::processEvents();
        paint();
        const CanvasChromeGeometry& geometry = stage.chromeHost().entries().first().geometry;
        const QPointF corner = geometry.localToWidget().map(QPointF(geometry.boxWidth(), geometry.boxHeight()));
        sendDragMouse(stage, QEvent::MouseButtonPress, corner, ++timestamp);
        std::vector<double> steps;
        for (int i = 1, count = bench::fullOrSmoke(120, 1); i <= count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            sendDragMouse(stage, QEvent::MouseMove, corner + QPointF(i * 0.8, i * 0.5), ++timestamp);
            paint();
            steps.push_back(elapsedMs(start));
        }
        sendDragMouse(stage, QEvent::MouseButtonRelease, corner + QPointF(96, 60), ++timestamp);
        double total = 0;
        for (const double ms : steps)
            total += ms;
        std::printf("corner drag step at ratio %.0f, mean: %.3f ms\n", ratio, total / steps.size());
        std::printf("corner drag step at ratio %.0f, p95: %.3f ms\n", ratio, percentile(steps, 0.95));
        if (ratio == 1.0) {
            // The share of a step that rebuilds the render snapshot: refresh and paint with a new
            // live pose, against refresh and paint with the same one.
            std::vector<double> rebuilt;
            std::vector<double> unchanged;
            const CanvasChromeGeometry& again = stage.chromeHost().entries().first().geometry;
            const QPointF knob = again.localToWidget().map(QPointF(again.boxWidth(), again.boxHeight()));
            sendDragMouse(stage, QEvent::MouseButtonPress, knob, ++timestamp);
            for (int i = 1, count = bench::fullOrSmoke(60, 1); i <= count; ++i) {
                auto start = std::chrono::steady_clock::now();
                sendDragMouse(stage, QEvent::MouseMove, knob + QPointF(i * 0.5, 0), ++timestamp);
                paint();
                rebuilt.push_back(elapsedMs(start));
                start = std::chrono::steady_clock::now();
                stage.refresh();
                paint();
                unchanged.push_back(elapsedMs(start));
            }
            sendDragMouse(stage, QEvent::MouseButtonRelease, knob + QPointF(30, 0), ++timestamp);
            double a = 0;
            double b = 0;
            for (size_t i = 0; i < rebuilt.size(); ++i) {
                a += rebuilt[i];
                b += unchanged[i];
            }
            a /= rebuilt.size();
            b /= unchanged.size();
            double refreshOnly = 0;
            double paintOnly = 0;
            for (int i = 0, count = bench::fullOrSmoke(30, 1); i < count; ++i) {
                auto start = std::chrono::steady_clock::now();
                stage.refresh();
                refreshOnly += elapsedMs(start);
                start = std::chrono::steady_clock::now();
                paint();
                paintOnly += elapsedMs(start);
            }
            std::printf("refresh alone, mean: %.3f ms\n", refreshOnly / 30);
            std::printf("paint alone, mean: %.3f ms\n", paintOnly / 30);
            std::printf("step with a new pose, mean: %.3f ms\n", a);
            std::printf("same step with an unchanged pose, mean: %.3f ms\n", b);
            std::printf("share of a step rebuilding the render snapshot: %.1f %%\n",
                a > 0 ? 100 * std::max(a - b, 0.0) / a : 0.0);
        }
    }

    // Hover: the chrome's hit test for one mouse move, over and off the chrome.
    const CanvasChromeGeometry& geometry = stage.chromeHost().entries().first().geometry;
    const int moves = bench::fullOrSmoke(20000, 10);
    int hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i) {
        const QPointF at = geometry.localToWidget().map(QPointF((i % 200) - 50.0, (i % 170) - 50.0));
        if (stage.chromeHost().hitAt(at))
            ++hits;
    }
    std::printf("chrome hover hit test: %.5f ms\n", elapsedMs(start) / moves);
    std::printf("hover hits: %d of %d\n", hits, moves);
}

// Picking per click among the active layers: the candidates and the pick bounds.
void pickPerClick(PreviewPlayer& stage)
{
    const PreviewStageGeometry& stageGeometry = stage.geometry();
    std::vector<double> clicks;
    size_t found = 0;
    for (int i = 0, count = bench::fullOrSmoke(2000, 1); i < count; ++i) {
        const QPointF point((i * 37 % 1000) / 1000.0 * stageGeometry.canvasPixels.width(),
            (i * 53 % 1000) / 1000.0 * stageGeometry.canvasPixels.height());
        const auto click = std::chrono::steady_clock::now();
        found += size_t(stage.picking().layerPickCandidates(point, stageGeometry).size());
        found += size_t(stage.picking().layerPickBounds(stageGeometry).size());
        clicks.push_back(elapsedMs(click));
    }
    double clickTotal = 0;
    for (const double ms : clicks)
        clickTotal += ms;
    std::printf("active layers picked among: %lld\n",
        static_cast<long long>(stage.picking().layerPickBounds(stageGeometry).size()));
    std::printf("pick per click (candidates and bounds), mean: %.4f ms\n", clickTotal / clicks.size());
    std::printf(
        "pick per click (candidates and bounds), worst: %.4f ms\n", *std::max_element(clicks.begin(), clicks.end()));
    std::printf("entries found: %zu\n", found);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::SizeOptions options = bench::SizeOptions::parse(argc, argv, bench::fullOrSmoke(8, 1));
    bench::printLoadAverage("load before");
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));

    VelotrineProject project = bench::largeProjectFrom(4);
    QList<QUuid> overlays;
    for (int i = 0; i < 20; ++i) {
        MediaReference picture;
        picture.id = QUuid::createUuid();
        picture.relativePath = QStringLiteral("Media/picture-%1.png").arg(i);
        QImage image(640, 360, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor::fromHsv(i * 17 % 360, 200, 220));
        image.save(QDir(package.path()).filePath(picture.relativePath));
        project.media.append(picture);
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::image;
        clip.track = TrackKind::overlays;
        clip.layerIndex = i;
        clip.mediaID = picture.id;
        clip.start = MediaTime(0);
        clip.duration = MediaTime(10);
        clip.transform.x = 0.1 + 0.04 * i;
        clip.transform.y = 0.2 + 0.03 * i;
        clip.transform.width = 0.2;
        clip.transform.height = 0.2;
        project.timeline.clips.append(clip);
        overlays.append(clip.id);
    }

    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    CanvasEditorBridge& bridge = session.canvasBridge();
    PreviewPlayer stage(session,
        { [] { return std::make_unique<StillPlayer>(); }, std::make_shared<NoProbe>(),
            [](std::function<std::function<void()>()> work) { work()(); } });
    PreviewPlayerInputs inputs;
    inputs.packageURL = package.path();
    inputs.project = project;
    inputs.selectedClipIDs = { overlays[10] };
    inputs.onCommitClip = [](const TimelineClip&, const TimelineClip&) {};
    stage.resize(1000, 700);
    stage.show();
    stage.setInputs(inputs);
    QApplication::processEvents();
    if (stage.chromeHost().entries().size() != 1) {
        std::printf("no chrome on the selected overlay\n");
        return 1;
    }

    quint64 timestamp = 1000;
    if (!options.sizesOnly)
        cornerDragAndHover(stage, timestamp);

    // Picking and moving among 200 active layers.
    const QList<QUuid> moved = addPickingLayers(project);
    inputs.project = project;
    inputs.selectedClipIDs = QSet<QUuid>(moved.begin(), moved.end());
    stage.setInputs(inputs);
    QApplication::processEvents();
    if (!options.sizesOnly)
        pickPerClick(stage);

    QImage target(1000, 700, QImage::Format_ARGB32_Premultiplied);
    const auto paintStage = [&] {
        QPainter painter(&target);
        stage.render(&painter);
    };
    // The move of the three layers, its first step apart: the cost should follow the layers
    // moved, not the clips of the project. Drags alternate between the whole project and the
    // 200 layers alone (the project's only clips then).
    const VelotrineProject large = *inputs.project;
    VelotrineProject small = large;
    small.timeline.clips.erase(std::remove_if(small.timeline.clips.begin(), small.timeline.clips.end(),
                                   [](const TimelineClip& clip) { return clip.start.seconds > 0; }),
        small.timeline.clips.end());
    std::printf("clips in the small project: %lld\n", static_cast<long long>(small.timeline.clips.size()));
    struct Reuse {
        std::uint64_t below = 0;
        std::uint64_t above = 0;
        std::uint64_t rowsOnly = 0;
        std::uint64_t inPlace = 0;
    };
    const auto bridgeMove = [&](bench::TimedStep timed, Reuse& reuse) {
        paintStage();
        bridge.pick().onMoveBegin(moved.first());
        const std::uint64_t belowKeptBefore = ExportFrameRenderer::LowerLayersCache::framesReused();
        const std::uint64_t aboveKeptBefore = ExportFrameRenderer::LowerLayersCache::upperFramesReused();
        const std::uint64_t rowsOnlyBefore = ExportFrameRenderer::LowerLayersCache::reachedRowsOnly();
        const std::uint64_t inPlaceBefore = ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace();
        std::vector<double> moveSteps;
        for (int i = 1, count = bench::fullOrSmoke(120, 1); i <= count; ++i) {
            moveSteps.push_back(timed([&] {
                const auto live = bridge.pick().onMoveLive; // rewritten by each refresh
                live(moved.first(), QSizeF(i * 2.0, i * 1.0));
                paintStage();
            }));
        }
        bridge.pick().onMoveEnd(moved.first(), QSizeF(240, 120));
        reuse.below += ExportFrameRenderer::LowerLayersCache::framesReused() - belowKeptBefore;
        reuse.above += ExportFrameRenderer::LowerLayersCache::upperFramesReused() - aboveKeptBefore;
        reuse.rowsOnly += ExportFrameRenderer::LowerLayersCache::reachedRowsOnly() - rowsOnlyBefore;
        reuse.inPlace += ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace() - inPlaceBefore;
        return moveSteps;
    };
    bench::GestureSteps largeSteps;
    bench::GestureSteps smallSteps;
    Reuse largeReuse;
    Reuse smallReuse;
    Reuse warmUpReuse;
    for (int round = 0; round <= options.rounds; ++round) {
        const bool warmUp = round == 0;
        if (!warmUp) {
            inputs.project = large;
            stage.setInputs(inputs);
            QApplication::processEvents();
        }
        largeSteps.addDrag(bridgeMove(bench::stepOnLargeProject, warmUp ? warmUpReuse : largeReuse), warmUp);
        inputs.project = small;
        stage.setInputs(inputs);
        QApplication::processEvents();
        smallSteps.addDrag(bridgeMove(bench::stepOnSmallProject, warmUp ? warmUpReuse : smallReuse), warmUp);
    }
    bench::printSizeComparison("bridge move", largeSteps, smallSteps, " on 200 clips", large.timeline.clips.size(),
        small.timeline.clips.size());
    const auto printReuse = [](const char* project, const Reuse& reuse, std::size_t steps) {
        std::printf("bridge move steps over the kept frame below the moved layers%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(reuse.below), steps);
        std::printf("bridge move steps with the layers above from kept frames%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(reuse.above), steps);
        std::printf("bridge move steps of only the rows the moved layers reach%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(reuse.rowsOnly), steps);
        std::printf("of those, drawn into the last frame's own image%s: %llu\n", project,
            static_cast<unsigned long long>(reuse.inPlace));
    };
    printReuse("", largeReuse, largeSteps.steps().size());
    printReuse(" on 200 clips", smallReuse, smallSteps.steps().size());
    inputs.project = large;
    stage.setInputs(inputs);
    QApplication::processEvents();
    if (options.sizesOnly) {
        bench::printLoadAverage("load after");
        return 0;
    }

    // A guide dragged across the canvas: each step's live canvas goes back into the stage as the
    // editor hands it (the guides changed, nothing else), then a paint.
    inputs.selectedClipIDs.clear();
    inputs.project->canvas.showRulers = true;
    inputs.project->canvas.showGuides = true;
    inputs.project->canvas.guides = { CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::vertical, 0.3 } };
    inputs.onLiveCanvas = [&](const CanvasSettings& canvas) {
        inputs.project->canvas = canvas;
        stage.setInputs(inputs);
    };
    inputs.onCommitCanvas = [&](const CanvasSettings& canvas, const CanvasSettings&) {
        inputs.project->canvas = canvas;
        stage.setInputs(inputs);
    };
    stage.setInputs(inputs);
    paintStage();
    const QRectF fitted = stage.geometry().fitted;
    const QPointF band(fitted.left() + 0.3 * fitted.width(), fitted.center().y());
    sendDragMouse(stage, QEvent::MouseButtonPress, band, ++timestamp);
    const std::uint64_t refreshes = stage.refreshCount();
    const std::uint64_t renders = stage.renderCount();
    QApplication::processEvents(); // the window's own paints are done before the steps
    std::vector<double> guideSteps;
    std::vector<double> wholeSteps;
    double guideMoves = 0;
    for (int i = 1, count = bench::fullOrSmoke(120, 2); i <= count; ++i) {
        // Odd steps paint what the step asked for, as the window delivers it; even steps
        // paint the whole stage, as a grab would.
        const auto step = std::chrono::steady_clock::now();
        sendDragMouse(stage, QEvent::MouseMove, band + QPointF(i * 2.0, 0), ++timestamp);
        const double moved = elapsedMs(step);
        if (i % 2 == 1) {
            guideMoves += moved;
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            guideSteps.push_back(elapsedMs(step));
        } else {
            paintStage();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // nothing left to paint
            wholeSteps.push_back(elapsedMs(step));
        }
    }
    const std::uint64_t stepRefreshes = stage.refreshCount() - refreshes;
    const std::uint64_t stepRenders = stage.renderCount() - renders;
    sendDragMouse(stage, QEvent::MouseButtonRelease, band + QPointF(240, 0), ++timestamp);
    double guideTotal = 0;
    for (const double ms : guideSteps)
        guideTotal += ms;
    double wholeTotal = 0;
    for (const double ms : wholeSteps)
        wholeTotal += ms;
    std::printf("guide drag step (live canvas, stage update, paint of what changed), mean: %.3f ms\n",
        guideTotal / guideSteps.size());
    std::printf("guide drag step (live canvas, stage update, paint of what changed), p95: %.3f ms\n",
        percentile(guideSteps, 0.95));
    std::printf("guide drag step with a whole-stage paint, mean: %.3f ms\n", wholeTotal / wholeSteps.size());
    std::printf("guide drag step with a whole-stage paint, p95: %.3f ms\n", percentile(wholeSteps, 0.95));
    std::printf(
        "guide drag step, the move alone (live canvas, stage update), mean: %.3f ms\n", guideMoves / guideSteps.size());
    std::printf("stage evaluations during the 120 steps: %llu\n", static_cast<unsigned long long>(stepRefreshes));
    std::printf("canvas renders during the 120 steps: %llu\n", static_cast<unsigned long long>(stepRenders));

    // Both rulers at 1080p once their strips are cached, with two guides and the snap lines.
    CanvasGuidesOverlay rulers;
    CanvasSettings canvas = inputs.project->canvas;
    canvas.snapToGuides = true;
    canvas.guides.append(CanvasGuide { QUuid::createUuid(), CanvasGuide::Orientation::horizontal, 0.5 });
    rulers.setCanvasSize(QSizeF(1876, 1055));
    rulers.setCanvas(canvas);
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const auto paintRulers = [&] {
        QPainter painter(&screen);
        painter.translate(22, 22);
        rulers.paint(painter, 1);
    };
    const int rulerPaints = bench::fullOrSmoke(200, 1);
    struct RulerCase {
        bool guides;
        bool snap;
        const char* name;
    };
    for (const RulerCase& c : { RulerCase { false, false, "both rulers and the gutter" },
             RulerCase { false, true, "rulers and the six snap lines" },
             RulerCase { true, false, "rulers, two guides and their badges" },
             RulerCase { true, true, "rulers, guides, badges and snap lines" } }) {
        canvas.showGuides = c.guides;
        canvas.snapToGuides = c.snap;
        rulers.setCanvas(canvas);
        paintRulers();
        const auto rulerStart = std::chrono::steady_clock::now();
        for (int i = 0; i < rulerPaints; ++i)
            paintRulers();
        std::printf("%s at 1080p (strips cached), mean: %.4f ms\n", c.name, elapsedMs(rulerStart) / rulerPaints);
    }

    // 200 Ctrl-scroll steps at 1 kHz over the stage: how often the session's view (and so the stage)
    // were updated, and the longest the main thread was held by one event or one turn of the
    // event loop (the paints included).
    int viewUpdates = 0;
    PreviewSessionWatch watch(session);
    QObject::connect(&watch, &PreviewSessionWatch::viewChanged, &stage, [&] { ++viewUpdates; });
    const std::uint64_t wheelRenders = stage.renderCount();
    const auto wheelStart = std::chrono::steady_clock::now();
    double longestStall = 0;
    for (int i = 0, count = bench::fullOrSmoke(200, 2); i < count; ++i) {
        while (elapsedMs(wheelStart) < i) {
            const auto turn = std::chrono::steady_clock::now();
            QApplication::processEvents(QEventLoop::AllEvents, 1);
            longestStall = std::max(longestStall, elapsedMs(turn));
        }
        const QPointF at(500 + i % 7, 350);
        QWheelEvent wheel(at, stage.mapToGlobal(at), QPoint(0, i % 2 == 0 ? 1 : -1), QPoint(0, 1), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        const auto sent = std::chrono::steady_clock::now();
        QApplication::sendEvent(&stage, &wheel);
        longestStall = std::max(longestStall, elapsedMs(sent));
    }
    const double wheelSpan = elapsedMs(wheelStart);
    while (stage.viewGestures().isGestureRunning()) {
        const auto turn = std::chrono::steady_clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        longestStall = std::max(longestStall, elapsedMs(turn));
    }
    std::printf("wheel burst: 200 events over %.0f ms gave %d view updates (%.1f ms apart on average)\n", wheelSpan,
        viewUpdates, viewUpdates > 0 ? wheelSpan / viewUpdates : 0.0);
    std::printf("wheel burst: longest main-thread stall %.3f ms\n", longestStall);
    // The gesture's end renders the picture once at the zoom reached.
    const std::uint64_t beforeSettle = stage.renderCount();
    double settle = 0;
    const auto settleStart = std::chrono::steady_clock::now();
    while (stage.renderCount() == beforeSettle && elapsedMs(settleStart) < bench::fullOrSmoke(5000, 300)) {
        const auto turn = std::chrono::steady_clock::now();
        QApplication::processEvents(QEventLoop::AllEvents, 1);
        settle = std::max(settle, elapsedMs(turn));
    }
    std::printf("wheel burst: canvas renders while zooming: %llu\n",
        static_cast<unsigned long long>(beforeSettle - wheelRenders));
    std::printf("wheel burst: the render at the zoom reached, after the burst: %.3f ms\n", settle);
    bench::printLoadAverage("load after");
    return 0;
}
