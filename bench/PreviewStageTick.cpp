// The editor's preview stage playing: a 1000 x 700 stage over the layered project (polished
// plate with zoom, 5 image overlays, 2 texts, a webcam slot and key chips) with its recording
// and webcam files, 10 s at 60 ticks a second. Playback starts as the play button starts it
// (the session plays, then the hub's play), so the player decodes on from where it is instead
// of seeking; each tick is the stage's frame clock ticking (the transport follows the playing
// clock, refreshing the stage when the sample time moved) and then the paint (the frame
// renderer's canvas and the chrome). The figures are milliseconds per tick, mean and 95th
// percentile, at device pixel ratio 1 and 2 (the second a child run under QT_SCALE_FACTOR=2),
// with the processor time of a tick on the stage's thread and in the whole process (the
// decoders included), since on a shared machine the wall time also holds the waits for a
// processor. One figure per line. `--write-package DIR` only writes the package (with the
// background video project below as its project), so that a child can be run by hand (under
// a profiler: `QT_SCALE_FACTOR=2 ... --package DIR`, or `--background DIR`) and the
// application can open it.
//
// Then the same stage over a 1080p project whose background is a 1080p video blurred at 0.5
// (a child run with --background), with its 720 edit proxy beside it: 10 s of playing at 60
// ticks a second, with the paints that drew an older background frame than that of their
// time; and 100 scrubs to random times, each timed for its paint, until the stage shows the
// frame of the time or the proxy's frame of it standing in, and until it shows the frame of
// the time itself; then 30
// such scrubs cold, with the frame caches emptied before each as opening a project empties
// them, so that the frame is decoded anew; with the blocking decodes and file reads made inside
// the stage's paint, while the project opened and first painted and over the scrubs (0 when the
// paint never waits).
//
// Then the editor's centre column around such a stage, on a 5,000-clip project: its own cost
// per 60 Hz tick over 10 s of playback (the bar's time read from the clock, and its label
// painted when the text moved on), a
// selection change (the stage's inputs rebuilt), and one live step of a guide drag through
// AppState's live road with the editor's reactions. Targets: p95 under 0.3 ms, under 2 ms,
// and p95 under 2 ms.
#include "BenchAppState.h"
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "BenchProcess.h"
#include "BenchSession.h"
#include "BenchStage.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "BenchLoad.h"
#include "Core/Utilities/HostClock.h"
#include "Core/Utilities/PaintPathReads.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlaybackFrameClock.h"
#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Render/Backgrounds/BackgroundMediaReads.h"
#include "Render/Frame/FrameCaches.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

// The ticks of each run (10 s at 60 a second) and the length of its videos.
int tickCount() { return bench::fullOrSmoke(600, 12); }
double videoSeconds() { return bench::fullOrSmoke(12.0, 1.5); }
constexpr QSize kRecording(1280, 720);

double cpuMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Figures {
    double mean = 0;
    double p95 = 0;
    double refreshMean = 0; // of which the refresh
    double threadCpuMean = 0; // processor time of the stage's thread in the tick
    double processCpuMean = 0; // of every thread, over the whole run, per tick
    double playedSeconds = 0; // of the stage's clock over the 600 ticks
};

// Milliseconds per tick; nothing when the stage did not play the 10 s through.
std::optional<Figures> measure(const QString& package)
{
    PreviewPlayerInputs inputs;
    inputs.packageURL = package;
    inputs.project = layeredProject(true);
    inputs.project->media[0].width = kRecording.width();
    inputs.project->media[0].height = kRecording.height();
    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayer stage(session, EditorPreviewColumn::platformEnvironment());
    bench::showLoadedStage(stage, inputs, QSize(1000, 700));
    bench::runStageEventsFor(0.5); // the pictures of the overlays arrive
    // The benchmark gives the ticks the shared ticker would give, so that each can be timed
    // with its paint.
    auto* frameClock = stage.findChild<PlaybackFrameClock*>();
    if (!frameClock)
        return std::nullopt;
    PlaybackTicker::shared().detach(frameClock);
    PreviewSessionEdits::setPlaying(session, true);
    if (engine.playNow)
        engine.playNow();
    if (!clock.isPlaying() || !frameClock->isActive())
        return std::nullopt;
    const double startSeconds = clock.seconds();
    std::vector<double> ticks;
    ticks.reserve(tickCount());
    double refreshes = 0;
    double threadCpu = 0;
    // The first tick at which the stage's time went back, for a run that stops short.
    struct FallBack {
        int tick = -1;
        double from = 0;
        double to = 0;
        double player = 0;
        std::uint64_t loads = 0; // of the player, since playing started
    } fellBack;
    const std::uint64_t loadsBefore = stage.state().loadGeneration;
    double lastTime = startSeconds;
    const double processCpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double start = HostClock::now();
    for (int i = 0; i < tickCount(); ++i) {
        // The tick is due every 1/60 s; the stage's own events run in between.
        bench::sleepUntilStageTick(start + i / 60.0);
        const double cpuBegin = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double begin = HostClock::now();
        frameClock->tick();
        refreshes += (HostClock::now() - begin) * 1000;
        stage.repaint();
        ticks.push_back((HostClock::now() - begin) * 1000);
        threadCpu += cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuBegin;
        const double time = clock.seconds();
        if (fellBack.tick < 0 && time < lastTime - 0.001)
            fellBack = { i, lastTime, time, stage.state().player ? stage.state().player->currentTime() : -1,
                stage.state().loadGeneration - loadsBefore };
        lastTime = time;
    }
    const double processCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - processCpuStart;
    double sum = 0;
    for (double t : ticks)
        sum += t;
    std::sort(ticks.begin(), ticks.end());
    const double played = clock.seconds() - startSeconds;
    const double wanted = tickCount() / 60.0;
    if (!session.state().isPlaying || played < wanted - 0.5) {
        std::fprintf(
            stderr, "the stage played %.2f s of %.1f s (playing %d)\n", played, wanted, int(session.state().isPlaying));
        if (fellBack.tick >= 0)
            std::fprintf(stderr,
                "its time went back at tick %d from %.3f s to %.3f s, the player's at %.3f s, after %llu loads\n",
                fellBack.tick, fellBack.from, fellBack.to, fellBack.player,
                static_cast<unsigned long long>(fellBack.loads));
        return std::nullopt;
    }
    return Figures { sum / ticks.size(), ticks[size_t(ticks.size() * 0.95)], refreshes / ticks.size(),
        threadCpu / ticks.size(), processCpu / ticks.size(), played };
}

VelotrineProject columnBenchProject()
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.metadata.title = QStringLiteral("Column");
    for (int i = 0, clips = bench::fullOrSmoke(5000, 20); i < clips; ++i) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = i % 5 == 0 ? ClipKind::title : ClipKind::shape;
        clip.track = TrackKind::overlays;
        clip.layerIndex = i % 6;
        clip.start = MediaTime(i * 0.4);
        clip.duration = MediaTime(2);
        if (clip.kind == ClipKind::title)
            clip.textStyle = TextClipStyle();
        else
            clip.shapeStyle = ShapeClipStyle();
        project.timeline.clips.append(clip);
    }
    return project;
}

double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(values.size() * 0.95))];
}

double meanOf(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.empty() ? 0 : sum / double(values.size());
}

void measureColumn()
{
    BenchAppState bench;
    AppState& state = *bench.state;
    QCoro::waitFor(state.openProject(bench.writePackage(QStringLiteral("Column.zephyrcut"), columnBenchProject())));
    EditorController::Services services;
    services.defaults = &bench.defaults;
    EditorController controller(state, std::move(services));
    EditorPreviewColumn column(controller, EditorPreviewColumn::platformEnvironment());
    column.resize(1000, 700 + EditorPreviewColumn::kToolbarHeight + 1 + PlaybackBar::kMinimumHeight);
    column.show();
    bench::runStageEventsFor(1);
    std::printf("column_clips: %lld\n", static_cast<long long>(state.currentProject()->timeline.clips.size()));
    std::printf("column_load_average: %s\n", qPrintable(bench::machineLoad()));

    PlayheadClock& clock = controller.session().clock();
    clock.startPlaying(0, 1);
    std::vector<double> ticks;
    ticks.reserve(tickCount());
    const double start = HostClock::now();
    for (int i = 0; i < tickCount(); ++i) {
        bench::sleepUntilStageTick(start + i / 60.0);
        QLabel* time = column.playbackBar()->timeLabel();
        const double begin = HostClock::now();
        const QString before = time->text();
        column.tickTime();
        // What the tick leaves to paint: the time label, when its text moved on.
        if (time->text() != before)
            time->repaint();
        ticks.push_back((HostClock::now() - begin) * 1000);
    }
    clock.stopPlaying(std::nullopt);
    std::printf("column_tick_mean: %.4f ms\n", meanOf(ticks));
    std::printf("column_tick_p95: %.4f ms (target under 0.3)\n", percentile95(ticks));

    const QList<TimelineClip>& clips = state.currentProject()->timeline.clips;
    std::vector<double> selections;
    const std::uint64_t pushesBefore = column.inputsPushCount();
    const int changes = bench::fullOrSmoke(200, 1);
    for (int i = 0; i < changes; ++i) {
        const QUuid id = clips[(i * 37) % clips.size()].id;
        const double begin = HostClock::now();
        controller.mutate([id](EditorState& s) { s.selection.selectClips({ id }, id); });
        selections.push_back((HostClock::now() - begin) * 1000);
    }
    std::printf("column_selection_inputs_rebuilt: %llu of %d\n",
        static_cast<unsigned long long>(column.inputsPushCount() - pushesBefore), changes);
    std::printf("column_selection_change_mean: %.4f ms (target under 2)\n", meanOf(selections));
    std::printf("column_selection_change_p95: %.4f ms\n", percentile95(selections));

    CanvasSettings canvas = state.currentProject()->canvas;
    CanvasGuide guide;
    guide.id = QUuid::createUuid();
    std::vector<double> steps;
    state.beginLiveEdit(LiveEditKey::canvas());
    for (int i = 0, count = bench::fullOrSmoke(300, 1); i < count; ++i) {
        guide.position = 0.2 + i * 0.002;
        canvas.guides = { guide };
        const double begin = HostClock::now();
        state.applyLive(canvas);
        steps.push_back((HostClock::now() - begin) * 1000);
    }
    state.finishLiveEdit();
    std::printf("column_guide_drag_live_step_mean: %.4f ms\n", meanOf(steps));
    std::printf("column_guide_drag_live_step_p95: %.4f ms (target under 2)\n", percentile95(steps));
}

struct BackgroundFigures {
    double playMean = 0;
    double playP95 = 0;
    std::uint64_t playHeld = 0; // paints that drew an older background frame
    double scrubPaintMean = 0;
    double scrubPaintP95 = 0;
    double scrubShownMean = 0; // ms until the frame of the time shows
    double scrubShownP95 = 0;
    double scrubShownMax = 0;
    double scrubStandInMean = 0; // ms until the frame of the time or its edit proxy's shows
    double scrubStandInP95 = 0;
    double coldScrubPaintP95 = 0; // scrubs with the frame caches emptied first
    double coldScrubShownMean = 0;
    double coldScrubShownP95 = 0;
    double coldScrubShownMax = 0;
    double coldScrubStandInMean = 0;
    double coldScrubStandInP95 = 0;
    std::uint64_t openingPaintReads = 0; // blocking reads inside the paint while opening
    std::uint64_t scrubPaintReads = 0; // blocking reads inside the paint over all the scrubs
};

VelotrineProject backgroundVideoProject()
{
    VelotrineProject project = layeredProject(LayeredFrame { true, false, false, false, 0 });
    MediaReference background;
    background.id = QUuid::createUuid();
    background.relativePath = QStringLiteral("Media/Imported/background.mov");
    background.width = 1920;
    background.height = 1080;
    background.duration = MediaTime { videoSeconds() };
    project.media.append(background);
    project.canvas.backgroundKind = CanvasSettings::BackgroundKind::video;
    project.canvas.backgroundMediaID = background.id;
    project.canvas.backgroundMediaBlur = 0.5;
    project.canvas.backgroundVideoLoop = true;
    project.media[0].width = kRecording.width();
    project.media[0].height = kRecording.height();
    return project;
}

struct Scrubs {
    std::vector<double> paints; // ms of the paint right after the scrub
    std::vector<double> shown; // ms until a paint drew the background frame of the time
    // ms until a paint drew that frame or the edit proxy's frame of the time standing in
    std::vector<double> standIns;
};

// What a paint drew of the background.
enum class Drawn { older, standIn, frame };

// `count` scrubs to random times over the paused stage; `cold` empties the frame caches before
// each as opening a project does, so that its frame is decoded anew.
Scrubs scrub(PreviewPlayer& stage, EditorSession& session, int count, bool cold)
{
    // What `step` drew when it rendered the canvas: the background frame of its time, the edit
    // proxy's frame of it, or an older picture (or nothing new). A step may render twice (the
    // stand-in, then the frame): once in, the frame of the time is what the stage keeps.
    const auto shows = [&stage](const std::function<void()>& step) {
        const std::uint64_t renders = stage.renderCount();
        const ExportFrameRenderer::BackgroundReadCounts before = ExportFrameRenderer::backgroundReadCounts();
        step();
        const ExportFrameRenderer::BackgroundReadCounts after = ExportFrameRenderer::backgroundReadCounts();
        if (stage.renderCount() == renders)
            return Drawn::older;
        if (after.framePaints != before.framePaints)
            return Drawn::frame;
        return after.standInPaints != before.standInPaints ? Drawn::standIn : Drawn::older;
    };
    const auto paint = [&stage] { stage.repaint(); };
    // Asleep a millisecond at most between looks, as the application's loop waits: a paint the
    // frame's arrival asks for runs in there. Spinning would take a core from the decoders.
    const auto events = [] { bench::sleepUntilStageTick(HostClock::now() + 0.001); };
    // Without that, the stage is painted again once a refresh, as the window would be.
    constexpr double kRefresh = 1.0 / 60;
    Scrubs scrubs;
    for (int i = 0; i < count; ++i) {
        if (cold)
            ExportFrameRenderer::clearReadFrameCaches();
        const double time = 0.5 + (std::rand() % bench::fullOrSmoke(10000, 1000)) / 1000.0;
        const double begin = HostClock::now();
        session.setPlayhead(time);
        Drawn drawn = shows(paint);
        scrubs.paints.push_back((HostClock::now() - begin) * 1000);
        std::optional<double> standIn;
        if (drawn != Drawn::older)
            standIn = (HostClock::now() - begin) * 1000;
        // The frame's arrival asks for a paint; until then paints keep the picture they have.
        double painted = HostClock::now();
        while (drawn != Drawn::frame && HostClock::now() < begin + 5) {
            drawn = shows(events);
            if (drawn == Drawn::older && HostClock::now() >= painted + kRefresh) {
                drawn = shows(paint);
                painted = HostClock::now();
            }
            if (drawn != Drawn::older && !standIn)
                standIn = (HostClock::now() - begin) * 1000;
        }
        scrubs.shown.push_back((HostClock::now() - begin) * 1000);
        scrubs.standIns.push_back(standIn.value_or(scrubs.shown.back()));
    }
    return scrubs;
}

std::optional<BackgroundFigures> measureBackground(const QString& package)
{
    PreviewPlayerInputs inputs;
    inputs.packageURL = package;
    inputs.project = backgroundVideoProject();
    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayer stage(session, EditorPreviewColumn::platformEnvironment());
    const std::uint64_t readsBeforeOpening = PaintPathReads::count();
    bench::showLoadedStage(stage, inputs, QSize(1000, 700));
    stage.repaint();
    bench::runStageEventsFor(0.5);
    BackgroundFigures figures;
    figures.openingPaintReads = PaintPathReads::count() - readsBeforeOpening;
    auto* frameClock = stage.findChild<PlaybackFrameClock*>();
    if (!frameClock)
        return std::nullopt;
    PlaybackTicker::shared().detach(frameClock);
    PreviewSessionEdits::setPlaying(session, true);
    if (engine.playNow)
        engine.playNow();
    if (!clock.isPlaying() || !frameClock->isActive())
        return std::nullopt;
    std::vector<double> ticks;
    const std::uint64_t heldBefore = ExportFrameRenderer::backgroundReadCounts().heldPaints;
    const double start = HostClock::now();
    for (int i = 0; i < tickCount(); ++i) {
        bench::sleepUntilStageTick(start + i / 60.0);
        const double begin = HostClock::now();
        frameClock->tick();
        stage.repaint();
        ticks.push_back((HostClock::now() - begin) * 1000);
    }
    figures.playHeld = ExportFrameRenderer::backgroundReadCounts().heldPaints - heldBefore;
    figures.playMean = meanOf(ticks);
    figures.playP95 = percentile95(ticks);
    engine.pause();
    PreviewSessionEdits::setPlaying(session, false);
    bench::runStageEventsFor(0.5);

    std::srand(7);
    const std::uint64_t readsBeforeScrubs = PaintPathReads::count();
    const Scrubs warm = scrub(stage, session, bench::fullOrSmoke(100, 1), false);
    figures.scrubPaintMean = meanOf(warm.paints);
    figures.scrubPaintP95 = percentile95(warm.paints);
    figures.scrubShownMean = meanOf(warm.shown);
    figures.scrubShownP95 = percentile95(warm.shown);
    figures.scrubShownMax = *std::max_element(warm.shown.begin(), warm.shown.end());
    figures.scrubStandInMean = meanOf(warm.standIns);
    figures.scrubStandInP95 = percentile95(warm.standIns);
    const Scrubs cold = scrub(stage, session, bench::fullOrSmoke(30, 1), true);
    figures.coldScrubPaintP95 = percentile95(cold.paints);
    figures.coldScrubShownMean = meanOf(cold.shown);
    figures.coldScrubShownP95 = percentile95(cold.shown);
    figures.coldScrubShownMax = *std::max_element(cold.shown.begin(), cold.shown.end());
    figures.coldScrubStandInMean = meanOf(cold.standIns);
    figures.coldScrubStandInP95 = percentile95(cold.standIns);
    figures.scrubPaintReads = PaintPathReads::count() - readsBeforeScrubs;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child = argc > 2 && QByteArray(argv[1]) == "--package";
    const bool backgroundChild = argc > 2 && QByteArray(argv[1]) == "--background";
    QApplication app(argc, argv);
    if (backgroundChild) {
        const std::optional<BackgroundFigures> figures = measureBackground(QString::fromLocal8Bit(argv[2]));
        if (!figures)
            return 1;
        std::printf("%.3f %.3f %llu %.3f %.3f %.3f %.3f %.3f %.3f %.3f %llu %llu %.3f %.3f %.3f %.3f %.3f %.3f\n",
            figures->playMean, figures->playP95, static_cast<unsigned long long>(figures->playHeld),
            figures->scrubPaintMean, figures->scrubPaintP95, figures->scrubShownMean, figures->scrubShownMax,
            figures->coldScrubPaintP95, figures->coldScrubShownMean, figures->coldScrubShownMax,
            static_cast<unsigned long long>(figures->openingPaintReads),
            static_cast<unsigned long long>(figures->scrubPaintReads), figures->scrubShownP95,
            figures->scrubStandInMean, figures->scrubStandInP95, figures->coldScrubShownP95,
            figures->coldScrubStandInMean, figures->coldScrubStandInP95);
        return 0;
    }
    if (child) {
        const std::optional<Figures> figures = measure(QString::fromLocal8Bit(argv[2]));
        if (!figures)
            return 1;
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", figures->mean, figures->p95, figures->refreshMean,
            figures->threadCpuMean, figures->processCpuMean, figures->playedSeconds);
        return 0;
    }
    const bool writeOnly = argc > 2 && QByteArray(argv[1]) == "--write-package";
    QTemporaryDir temporary;
    const QString packageURL = writeOnly ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    QDir().mkpath(packageURL);
    writeLayeredPictures(packageURL);
    TestPatternOptions video;
    video.durationSeconds = videoSeconds();
    video.size = kRecording;
    writeTestPattern(QDir(packageURL).filePath(QStringLiteral("Media/screen.mov")), video);
    TestPatternOptions camera;
    camera.durationSeconds = videoSeconds();
    camera.size = QSize(640, 360);
    writeTestPattern(QDir(packageURL).filePath(QStringLiteral("Media/camera.mov")), camera);
    TestPatternOptions background;
    background.durationSeconds = videoSeconds();
    background.size = QSize(1920, 1080);
    QDir(packageURL).mkpath(QStringLiteral("Media/Imported"));
    writeTestPattern(QDir(packageURL).filePath(QStringLiteral("Media/Imported/background.mov")), background);
    // Its edit proxy, as the application makes one for an imported video.
    ProxyGenerator().ensureMediaProxy(packageURL, QStringLiteral("Media/Imported/background.mov"), 720);
    if (writeOnly) {
        // The scrubbed project, so that the application opens the package too.
        ProjectPackageStore::writeProjectAtomically(backgroundVideoProject(), packageURL);
        return 0;
    }

    bool childFailed = false;
    for (const int ratio : bench::smokeRun() ? std::vector<int> { 1 } : std::vector<int> { 1, 2 }) {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
        run.setProcessEnvironment(environment);
        const QString loadBefore = bench::machineLoad();
        bench::startThisBenchmark(run, { QStringLiteral("--package"), packageURL });
        if (!bench::finishedWell(run, 300000)) {
            std::printf("preview_stage_tick_ratio_%d: failed\n", ratio);
            std::fputs(run.readAllStandardError().constData(), stderr);
            childFailed = true;
            continue;
        }
        const QStringList figures = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed().split(u' ');
        std::printf("preview_stage_tick_1000x700_ratio_%d_load_average: %s before, %s after\n", ratio,
            qPrintable(loadBefore), qPrintable(bench::machineLoad()));
        std::printf("preview_stage_tick_1000x700_ratio_%d_mean: %s ms\n", ratio, qPrintable(figures.value(0)));
        std::printf("preview_stage_tick_1000x700_ratio_%d_p95: %s ms\n", ratio, qPrintable(figures.value(1)));
        std::printf("preview_stage_tick_1000x700_ratio_%d_refresh_mean: %s ms\n", ratio, qPrintable(figures.value(2)));
        std::printf(
            "preview_stage_tick_1000x700_ratio_%d_stage_thread_cpu_mean: %s ms\n", ratio, qPrintable(figures.value(3)));
        std::printf(
            "preview_stage_tick_1000x700_ratio_%d_process_cpu_per_tick: %s ms\n", ratio, qPrintable(figures.value(4)));
        std::printf("preview_stage_tick_1000x700_ratio_%d_played: %s s of 10\n", ratio, qPrintable(figures.value(5)));
    }
    {
        QProcess run;
        const QString loadBefore = bench::machineLoad();
        bench::startThisBenchmark(run, { QStringLiteral("--background"), packageURL });
        if (!bench::finishedWell(run, 300000)) {
            std::printf("preview_stage_background_video: failed\n");
            std::fputs(run.readAllStandardError().constData(), stderr);
            childFailed = true;
        } else {
            const QStringList f = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed().split(u' ');
            std::printf("preview_stage_background_video_load_average: %s before, %s after\n", qPrintable(loadBefore),
                qPrintable(bench::machineLoad()));
            std::printf("preview_stage_background_video_play_mean: %s ms\n", qPrintable(f.value(0)));
            std::printf("preview_stage_background_video_play_p95: %s ms (target under 12)\n", qPrintable(f.value(1)));
            std::printf("preview_stage_background_video_play_paints_with_an_older_frame: %s of %d\n",
                qPrintable(f.value(2)), tickCount());
            std::printf("preview_stage_background_video_scrub_paint_mean: %s ms\n", qPrintable(f.value(3)));
            std::printf(
                "preview_stage_background_video_scrub_paint_p95: %s ms (target under 12)\n", qPrintable(f.value(4)));
            std::printf("preview_stage_background_video_scrub_right_frame_mean: %s ms\n", qPrintable(f.value(5)));
            std::printf("preview_stage_background_video_scrub_right_frame_p95: %s ms (target at most 50)\n",
                qPrintable(f.value(12)));
            std::printf("preview_stage_background_video_scrub_right_frame_max: %s ms (target within 100)\n",
                qPrintable(f.value(6)));
            std::printf("preview_stage_background_video_scrub_proxy_frame_or_right_frame_mean: %s ms\n",
                qPrintable(f.value(13)));
            std::printf("preview_stage_background_video_scrub_proxy_frame_or_right_frame_p95: %s ms\n",
                qPrintable(f.value(14)));
            std::printf("preview_stage_background_video_cold_scrub_paint_p95: %s ms (target under 12)\n",
                qPrintable(f.value(7)));
            std::printf("preview_stage_background_video_cold_scrub_right_frame_mean: %s ms\n", qPrintable(f.value(8)));
            std::printf("preview_stage_background_video_cold_scrub_right_frame_p95: %s ms (target at most 100)\n",
                qPrintable(f.value(15)));
            std::printf("preview_stage_background_video_cold_scrub_right_frame_max: %s ms (target within 100)\n",
                qPrintable(f.value(9)));
            std::printf("preview_stage_background_video_cold_scrub_proxy_frame_or_right_frame_mean: %s ms\n",
                qPrintable(f.value(16)));
            std::printf("preview_stage_background_video_cold_scrub_proxy_frame_or_right_frame_p95: %s ms\n",
                qPrintable(f.value(17)));
            std::printf(
                "preview_stage_background_video_opening_paint_path_reads: %s (target 0)\n", qPrintable(f.value(10)));
            std::printf("preview_stage_background_video_scrub_paint_path_reads: %s of 130 scrubs (target 0)\n",
                qPrintable(f.value(11)));
        }
    }
    measureColumn();
    return childFailed ? 1 : 0;
}
