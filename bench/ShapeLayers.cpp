// A pen path's point drag on the preview stage: drags of 240 steps of about a pixel, each a
// mouse move (the knob drag's live path, the stage's refresh with the new snapshot, the
// renderer's frame and the chrome) and a paint of the 1600 x 900 stage, alternating between the
// whole project and one of 200 clips: mean, p50, p95 and the first steps of each and the ratios
// (BenchProjectSizes.h); the share of a step spent rebuilding the render snapshot; and the knob
// hit test and hover per mouse move. On the 2,000-clip project with 50 active shapes of every
// kind, ten of them pen paths of 40 points. One figure per line.
// Usage: bench_ShapeLayers [--rounds N (counted drags on each size, 4)] [--sizes-only]
#include "BenchInput.h"
#include "BenchOptions.h"
#include "BenchProjectSizes.h"
#include "BenchSession.h"
#include "BenchStillPlayer.h"
#include "BenchTiming.h"
#include "LargeProject.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Features/Editor/Preview/Chrome/CanvasChromeHost.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/LowerLayersCache.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::SizeOptions options = bench::SizeOptions::parse(argc, argv, bench::fullOrSmoke(4, 1));
    bench::printLoadAverage("load before");
    QTemporaryDir package;

    VelotrineProject project = bench::largeProjectFrom(4);
    const QList<ShapeClipStyle::Kind> kinds { ShapeClipStyle::Kind::rectangle, ShapeClipStyle::Kind::roundedRectangle,
        ShapeClipStyle::Kind::ellipse, ShapeClipStyle::Kind::circle, ShapeClipStyle::Kind::line,
        ShapeClipStyle::Kind::arrow, ShapeClipStyle::Kind::polygon, ShapeClipStyle::Kind::star };
    QUuid selected;
    for (int i = 0; i < 50; ++i) {
        const bool pen = i % 5 == 0; // ten of them
        ShapeClipStyle style = ShapeClipStyle::solid(pen ? ShapeClipStyle::Kind::path : kinds[i % kinds.size()]);
        style.strokeOpacity = 1;
        style.strokeWidth = 3;
        if (pen) {
            for (int p = 0; p < 40; ++p) {
                const double a = 2 * M_PI * p / 40;
                PathPoint point { 0.5 + 0.45 * std::cos(a), 0.5 + 0.45 * std::sin(a) * (p % 2 ? 0.7 : 1), {}, {} };
                if (p % 3 == 0) {
                    point.handleIn = PathTangent { -0.03, 0.01 };
                    point.handleOut = PathTangent { 0.03, -0.01 };
                }
                style.pathPoints.append(point);
            }
        }
        if (i % 7 == 3 && !qEnvironmentVariableIsSet("BENCH_NO_FEATHER"))
            style.feather = 0.3;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = pen ? ClipKind::path : ClipKind::shape;
        clip.track = TrackKind::overlays;
        clip.layerIndex = i;
        clip.start = MediaTime(0);
        clip.duration = MediaTime(10);
        clip.transform.x = 0.1 + 0.016 * i;
        clip.transform.y = 0.15 + 0.014 * i;
        clip.transform.width = pen ? 0.3 : 0.12;
        clip.transform.height = pen ? 0.3 : 0.12;
        clip.shapeStyle = style;
        project.timeline.clips.append(clip);
        if (i == 25)
            selected = clip.id;
    }

    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PreviewPlayer stage(session,
        { [] { return std::make_unique<StillPlayer>(); }, std::make_shared<NoProbe>(),
            [](std::function<std::function<void()>()> work) { work()(); } });
    PreviewPlayerInputs inputs;
    inputs.packageURL = package.path();
    inputs.project = project;
    inputs.selectedClipIDs = { selected };
    inputs.onCommitClip = [](const TimelineClip&, const TimelineClip&) {};
    stage.resize(1600, 900);
    stage.show();
    stage.setInputs(inputs);
    PreviewSessionEdits::setSelectedPathPointIndex(session, 3);
    stage.refresh();
    QApplication::processEvents();
    if (stage.chromeHost().entries().size() != 1 || !stage.chromeHost().entries().first().geometry.showsPathKnobs()) {
        std::printf("no point knobs on the selected path\n");
        return 1;
    }

    quint64 timestamp = 1000;
    QImage target(1600, 900, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&] {
        QPainter painter(&target);
        stage.render(&painter);
    };
    paint();
    const auto anchorOf = [&](int index) {
        const CanvasChromeGeometry& geometry = stage.chromeHost().entries().first().geometry;
        for (const PathPointKnobs::Knob& knob : geometry.pathKnobs().knobs())
            if (knob.kind == PathPointKnobs::KnobKind::anchor && knob.index == index)
                return geometry.localToWidget().map(knob.centre);
        return QPointF();
    };
    // Drags of the point, their first steps apart, alternating between the whole project and
    // one of 200 clips (the same shapes and 150 of the others): the cost should follow the path
    // dragged, not the clips of the project.
    struct DragFigures {
        bench::GestureSteps steps;
        std::vector<double> unchanged;
        std::uint64_t belowKept = 0;
        std::uint64_t aboveKept = 0;
        std::uint64_t rowsOnly = 0;
        std::uint64_t inPlace = 0;
    };
    const auto pointDrag = [&](bench::TimedStep timed, bool warmUp, DragFigures& figures) {
        const QPointF anchor = anchorOf(10);
        sendDragMouse(stage, QEvent::MouseButtonPress, anchor, ++timestamp);
        if (!stage.chromeHost().pointDrag().isRunning()) {
            std::printf("the press did not start a point drag\n");
            return false;
        }
        std::vector<double> steps;
        std::vector<double> unchanged;
        const std::uint64_t belowKeptBefore = ExportFrameRenderer::LowerLayersCache::framesReused();
        const std::uint64_t aboveKeptBefore = ExportFrameRenderer::LowerLayersCache::upperFramesReused();
        const std::uint64_t rowsOnlyBefore = ExportFrameRenderer::LowerLayersCache::reachedRowsOnly();
        const std::uint64_t inPlaceBefore = ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace();
        // Enough steps for a steady p95: a slow drag of 168 by 96 pixels, as a hand moves a point.
        const int dragSteps = bench::fullOrSmoke(240, 1);
        const auto dragged = [&](int i) { return anchor + QPointF(i * 0.7, i * 0.4); };
        for (int i = 1; i <= dragSteps; ++i) {
            steps.push_back(timed([&] {
                sendDragMouse(stage, QEvent::MouseMove, dragged(i), ++timestamp);
                paint();
            }));
            const auto start = std::chrono::steady_clock::now();
            stage.refresh();
            paint();
            unchanged.push_back(elapsedMs(start));
        }
        sendDragMouse(stage, QEvent::MouseButtonRelease, dragged(dragSteps), ++timestamp);
        figures.steps.addDrag(steps, warmUp);
        if (warmUp)
            return true;
        figures.unchanged.insert(figures.unchanged.end(), unchanged.begin(), unchanged.end());
        figures.belowKept += ExportFrameRenderer::LowerLayersCache::framesReused() - belowKeptBefore;
        figures.aboveKept += ExportFrameRenderer::LowerLayersCache::upperFramesReused() - aboveKeptBefore;
        figures.rowsOnly += ExportFrameRenderer::LowerLayersCache::reachedRowsOnly() - rowsOnlyBefore;
        figures.inPlace += ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace() - inPlaceBefore;
        return true;
    };
    const VelotrineProject large = *inputs.project;
    VelotrineProject small = large;
    small.timeline.clips.erase(small.timeline.clips.begin() + 150, small.timeline.clips.end() - 50);
    std::printf("clips in the small project: %lld\n", static_cast<long long>(small.timeline.clips.size()));
    const auto showProject = [&](const VelotrineProject& shown) {
        inputs.project = shown;
        stage.setInputs(inputs);
        stage.refresh();
        QApplication::processEvents();
        paint();
    };
    DragFigures largeDrags;
    DragFigures smallDrags;
    for (int round = 0; round <= options.rounds; ++round) {
        const bool warmUp = round == 0;
        if (!warmUp)
            showProject(large);
        if (!pointDrag(bench::stepOnLargeProject, warmUp, largeDrags))
            return 1;
        showProject(small);
        if (!pointDrag(bench::stepOnSmallProject, warmUp, smallDrags))
            return 1;
    }
    bench::printSizeComparison("point drag", largeDrags.steps, smallDrags.steps, " on 200 clips",
        large.timeline.clips.size(), small.timeline.clips.size());
    const auto printDrags = [](const char* project, const DragFigures& figures) {
        const std::vector<double> steps = figures.steps.steps();
        const std::size_t paints = 2 * steps.size();
        std::printf("paints over the kept frame below the dragged path%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(figures.belowKept), paints);
        std::printf("paints with the layers above from kept frames%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(figures.aboveKept), paints);
        std::printf("paints of only the rows the dragged path reaches%s: %llu of %zu\n", project,
            static_cast<unsigned long long>(figures.rowsOnly), paints);
        std::printf("of those, drawn into the last frame's own image%s: %llu\n", project,
            static_cast<unsigned long long>(figures.inPlace));
        double total = 0;
        double same = 0;
        for (const double ms : steps)
            total += ms;
        for (const double ms : figures.unchanged)
            same += ms;
        total /= double(std::max<std::size_t>(steps.size(), 1));
        same /= double(std::max<std::size_t>(figures.unchanged.size(), 1));
        std::printf("same step with an unchanged path%s, mean: %.3f ms\n", project, same);
        std::printf("share of a step rebuilding the render snapshot%s: %.1f %%\n", project,
            total > 0 ? 100 * std::max(total - same, 0.0) / total : 0.0);
    };
    printDrags("", largeDrags);
    printDrags(" on 200 clips", smallDrags);
    inputs.project = large;
    stage.setInputs(inputs);
    stage.refresh();
    QApplication::processEvents();
    if (options.sizesOnly) {
        bench::printLoadAverage("load after");
        return 0;
    }

    double refreshOnly = 0;
    double paintOnly = 0;
    const int refreshes = bench::fullOrSmoke(20, 1);
    for (int i = 0; i < refreshes; ++i) {
        auto start = std::chrono::steady_clock::now();
        stage.refresh();
        refreshOnly += elapsedMs(start);
        start = std::chrono::steady_clock::now();
        paint();
        paintOnly += elapsedMs(start);
    }
    std::printf("refresh alone, mean: %.3f ms\n", refreshOnly / refreshes);
    std::printf("paint alone, mean: %.3f ms\n", paintOnly / refreshes);

    // Hover: the knob hit test alone, then a whole mouse move with no button held (the
    // chrome's hover: knob hit, tooltip, cursor).
    const CanvasChromeGeometry& geometry = stage.chromeHost().entries().first().geometry;
    const QRectF box(QPointF(0, 0), QSizeF(geometry.boxWidth(), geometry.boxHeight()));
    const int moves = bench::fullOrSmoke(20000, 1);
    int hits = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i) {
        const QPointF at
            = geometry.localToWidget().map(QPointF(box.width() * (i % 97) / 96.0, box.height() * (i % 89) / 88.0));
        if (stage.chromeHost().pathKnobAt(at))
            ++hits;
    }
    std::printf("knob hit test per mouse move: %.5f ms\n", elapsedMs(start) / moves);
    std::printf("knob hits: %d of %d\n", hits, moves);
    const int hovers = bench::fullOrSmoke(2000, 2);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < hovers; ++i) {
        const QPointF at = i % 2 ? anchorOf(i % 39) : geometry.localToWidget().map(QPointF(box.width() / 2, -30));
        QMouseEvent event(QEvent::MouseMove, at, stage.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(++timestamp);
        QApplication::sendEvent(&stage, &event);
    }
    std::printf("knob hover per mouse move: %.5f ms\n", elapsedMs(start) / hovers);
    bench::printLoadAverage("load after");
    return 0;
}
