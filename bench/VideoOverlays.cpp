// A reversed 1080p video overlay on a 1600x900 canvas, played 4 s at 30 ticks a second through
// the canvas's own road (stills read on the thread pool): the longest and p95 paint in
// milliseconds and the still decodes per second of playback; once drawn on one pool thread as
// the stage draws, once on the calling thread, each from cold caches, with the longest paint
// that drew a newly arrived still beside the longest of the others; then the paused canvas
// drawn again with that still (mean and p95 paint, and the overlay pictures laid on as kept per
// paint); then what one still's decode costs its thread, and its size beside the overlay's box
// (--reversed-only stops there).
//
// Then the editor's stage at 1600 x 900 over a 1080p recording with three 1080p overlays
// playing through their 720 edit proxies (one with a look, one with rounded corners; the canvas
// polished, so each casts its shadow), 10 s at 30 ticks a second: the paint per tick (mean,
// p95, longest) and the ticks that presented an overlay's frame again. Then the same with one
// overlay reversed: the longest paint and its still decodes per second, and for both the size
// of each overlay's picture at the last paint, the looks graded per paint and the overlay
// pictures laid on as kept per paint (a held still's). Targets: no
// repeated frames and a p95 under 16 ms; reversed, the longest paint under 16 ms and at most 8
// still decodes a second. Then the same stage without its overlays, and the overlays' share of
// the paint's mean. Every figure beside the load.
//
// `--stage DIR` runs the stage alone on the package in DIR (written there first when it has
// none, with the project of the three playing overlays as its project.json, so that a DIR
// named "<name>.zephyrcut" opens in the editor), to be profiled by hand without the writing
// of the fixtures.
#include "BenchFrames.h"
#include "BenchOptions.h"
#include "BenchSession.h"
#include "BenchStage.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "BenchLoad.h"
#include "Core/Media/EditProxyPaths.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlaybackFrameClock.h"
#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Platform/Media/FFmpegPreviewMediaPlayer.h"
#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/PreviewFrameGrabber.h"
#include "Platform/Media/PreviewMediaPlayer.h"
#include "Platform/Media/PreviewPlayerItem.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Layers/ExportImageOverlayPainter.h"
#include "Render/Layers/ExportVideoOverlayPainter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

using namespace velotrine;
using namespace velotrine::bench;

namespace {

constexpr QSize kStageRecording(1920, 1080);
// The stage's ticks (10 s at 30 a second) and the length of its videos.
int stageTickCount() { return bench::fullOrSmoke(300, 6); }
double stageSeconds() { return bench::fullOrSmoke(12.0, 1.0); }

// The recording and three overlays, each 1080p with its 720 edit proxy.
void writeStagePackage(const QString& package)
{
    const QDir root(package);
    root.mkpath(QStringLiteral("Media"));
    root.mkpath(QStringLiteral("Proxies/Imported"));
    TestPatternOptions recording;
    recording.size = kStageRecording;
    recording.durationSeconds = stageSeconds();
    writeTestPattern(root.filePath(QStringLiteral("Media/screen.mov")), recording);
    for (int i = 0; i < 3; ++i) {
        const QString relative = QStringLiteral("Media/overlay%1.mov").arg(i);
        TestPatternOptions overlay;
        overlay.size = QSize(1920, 1080);
        overlay.durationSeconds = stageSeconds();
        writeTestPattern(root.filePath(relative), overlay);
        overlay.size = QSize(1280, 720);
        writeTestPattern(root.filePath(EditProxyPaths::importedProxyRelativePath(relative, 720)), overlay);
    }
}

// The stage's project: the recording with its three overlays, or (`overlays` false) alone.
VelotrineProject stageProject(bool oneReversed, bool overlays = true)
{
    VelotrineProject project;
    const MediaReference screen = mediaOf(QStringLiteral("Media/screen.mov"), kStageRecording);
    project.media = { screen };
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    TimelineClip plate = clipOf(ClipKind::screenVideo, TrackKind::screen, screen.id);
    plate.duration = MediaTime { stageSeconds() };
    project.timeline.clips = { plate };
    for (int i = 0; i < (overlays ? 3 : 0); ++i) {
        MediaReference media = mediaOf(QStringLiteral("Media/overlay%1.mov").arg(i), QSize(1920, 1080));
        media.duration = MediaTime { stageSeconds() };
        project.media.append(media);
        TimelineClip overlay = clipOf(ClipKind::broll, TrackKind::overlays, media.id);
        overlay.duration = MediaTime { stageSeconds() };
        overlay.layerIndex = i;
        overlay.transform.x = 0.2 + 0.3 * i;
        overlay.transform.y = 0.3 + 0.2 * i;
        overlay.transform.width = 0.3;
        overlay.transform.height = 0.3;
        if (i == 0)
            overlay.look.warmth = 0.4;
        if (i == 1) {
            overlay.transform.maskShape = LayerTransform::MaskShape::rounded;
            overlay.transform.cornerRadius = 0.15;
        }
        overlay.isReversed = oneReversed && i == 2;
        project.timeline.clips.append(overlay);
    }
    return project;
}

// Why a tick presented an overlay's frame again, judged by the player's clock at the tick.
struct RepeatKinds {
    int sameFrameAsBefore = 0; // the clock was still in the frame of the tick before
    int notDecoded = 0; // the clock's frame was not decoded yet
    int decodedNotHanded = 0; // decoded, not yet handed over by the player's workers
    int handedNotTaken = 0; // handed over, not yet taken by the stage
    int skippedTicks = 0; // ticks that moved on by more than one frame
    int mostBehind = 0; // frames the shown one lagged the clock's, at worst
};

// The frame the overlays' test pattern shows at composition time `seconds` (each plays from
// the start of the timeline at 30 fps).
int overlayFrameAt(double seconds) { return int(std::floor(seconds * 30 + 1e-6)); }

// The player's clock and its workers' progress as a tick begins.
struct TickStart {
    double clock = 0;
    double decoded = -1;
    double handed = -1;

    static TickStart of(const PreviewMediaPlayer* player)
    {
        TickStart start;
        start.clock = player ? player->currentTime() : 0;
        if (const auto* real = dynamic_cast<const FFmpegPreviewMediaPlayer*>(player)) {
            start.decoded = real->newestDecodedSeconds();
            start.handed = real->newestHandedSeconds();
        }
        return start;
    }
};

// Sorts a repeat at a tick into its kind, by the player at that tick's start and the one before.
void countRepeat(RepeatKinds& kinds, const TickStart& tick, const TickStart& before)
{
    const int wanted = overlayFrameAt(tick.clock);
    const double wantedStart = wanted / 30.0 - 1e-6;
    if (wanted == overlayFrameAt(before.clock))
        ++kinds.sameFrameAsBefore;
    else if (tick.decoded < wantedStart)
        ++kinds.notDecoded;
    else if (tick.handed < wantedStart)
        ++kinds.decodedNotHanded;
    else
        ++kinds.handedNotTaken;
}

struct StageFigures {
    double mean = 0;
    double p95 = 0;
    double longest = 0;
    int repeatedTicks = 0; // ticks that presented a playing overlay's frame again
    RepeatKinds repeats;
    double stillDecodesPerSecond = 0;
    double looksPerPaint = 0;
    double keptPerPaint = 0; // overlay pictures laid on as kept
    QStringList pictureSizes; // each playing overlay's frame at the last tick
};

std::optional<StageFigures> measureStage(const QString& package, bool oneReversed, bool overlays = true)
{
    PreviewPlayerInputs inputs;
    inputs.packageURL = package;
    inputs.project = stageProject(oneReversed, overlays);
    inputs.proxyMaxEdge = 720;
    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PlayheadClock& clock = session.clock();
    PlaybackEngine& engine = session.engine();
    PreviewPlayer stage(session, EditorPreviewColumn::platformEnvironment());
    bench::showLoadedStage(stage, inputs, QSize(1600, 900));
    stage.repaint();
    bench::runStageEventsFor(0.5);
    auto* frameClock = stage.findChild<PlaybackFrameClock*>();
    if (!frameClock || !stage.state().player)
        return std::nullopt;
    PlaybackTicker::shared().detach(frameClock);
    PreviewSessionEdits::setPlaying(session, true);
    if (engine.playNow)
        engine.playNow();
    if (!clock.isPlaying() || !frameClock->isActive())
        return std::nullopt;
    std::vector<double> paints;
    QHash<int, int> shownBefore; // track id: the frame it presented at the last tick
    TickStart tickBefore;
    StageFigures figures;
    const std::uint64_t stillsBefore = PreviewFrameGrabber::shared().decodedCount();
    const std::uint64_t looksBefore = ExportFrameRenderer::canvasOverlayLooksMade();
    const std::uint64_t keptBefore = ExportFrameRenderer::keptOverlaysReused();
    const double start = HostClock::now();
    for (int i = 0; i < stageTickCount(); ++i) {
        bench::sleepUntilStageTick(start + i / 30.0);
        const TickStart tickStart = TickStart::of(stage.state().player.get());
        const double begin = HostClock::now();
        frameClock->tick(begin - (start + i / 30.0)); // as the ticker: late by this much
        stage.repaint();
        paints.push_back((HostClock::now() - begin) * 1000);
        const PreviewPlayerItem* item = stage.state().player->currentItem();
        if (!item)
            continue;
        const QHash<int, QImage> frames = stage.state().player->currentFrames();
        bool repeated = false;
        bool skipped = false;
        for (const int track : item->overlayTrackIds) {
            const int shown = testPatternFrameIndex(frames.value(track).convertToFormat(QImage::Format_RGB32));
            if (i > 0 && shownBefore.value(track, -1) == shown)
                repeated = true;
            if (i > 0 && shown > shownBefore.value(track, -1) + 1)
                skipped = true;
            figures.repeats.mostBehind = std::max(figures.repeats.mostBehind, overlayFrameAt(tickStart.clock) - shown);
            shownBefore.insert(track, shown);
        }
        figures.repeatedTicks += repeated ? 1 : 0;
        figures.repeats.skippedTicks += skipped ? 1 : 0;
        if (repeated)
            countRepeat(figures.repeats, tickStart, tickBefore);
        tickBefore = tickStart;
    }
    const double played = HostClock::now() - start;
    figures.stillDecodesPerSecond = double(PreviewFrameGrabber::shared().decodedCount() - stillsBefore) / played;
    figures.looksPerPaint = double(ExportFrameRenderer::canvasOverlayLooksMade() - looksBefore) / stageTickCount();
    figures.keptPerPaint = double(ExportFrameRenderer::keptOverlaysReused() - keptBefore) / stageTickCount();
    if (const PreviewPlayerItem* item = stage.state().player->currentItem()) {
        const QHash<int, QImage> frames = stage.state().player->currentFrames();
        for (const int track : item->overlayTrackIds) {
            const QSize size = frames.value(track).size();
            figures.pictureSizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        }
        figures.pictureSizes.sort();
    }
    double sum = 0;
    for (const double paint : paints)
        sum += paint;
    figures.mean = sum / double(paints.size());
    std::sort(paints.begin(), paints.end());
    figures.p95 = paints[paints.size() * 95 / 100];
    figures.longest = paints.back();
    engine.pause();
    return figures;
}

void printStage(const char* name, const std::optional<StageFigures>& figures)
{
    if (!figures) {
        std::printf("%s: failed (the stage did not play)\n", name);
        return;
    }
    const std::string load = bench::machineLoad().toStdString();
    std::printf("%s paint mean: %.2f ms (load %s)\n", name, figures->mean, load.c_str());
    std::printf("%s paint p95: %.2f ms (target under 16; load %s)\n", name, figures->p95, load.c_str());
    std::printf("%s paint longest: %.2f ms (load %s)\n", name, figures->longest, load.c_str());
    std::printf(
        "%s ticks presenting an overlay frame again: %d of %d\n", name, figures->repeatedTicks, stageTickCount());
    const RepeatKinds& kinds = figures->repeats;
    std::printf("%s repeats with the clock still in the frame of the tick before: %d\n", name, kinds.sameFrameAsBefore);
    std::printf("%s repeats with the clock's frame not decoded yet: %d\n", name, kinds.notDecoded);
    std::printf("%s repeats with the clock's frame decoded, not handed over yet: %d\n", name, kinds.decodedNotHanded);
    std::printf("%s repeats with the clock's frame handed over, not taken yet: %d\n", name, kinds.handedNotTaken);
    std::printf("%s ticks moving on by more than one frame: %d of %d\n", name, kinds.skippedTicks, stageTickCount());
    std::printf("%s shown frame behind the clock's, at worst: %d frames\n", name, kinds.mostBehind);
    std::printf("%s still decodes: %.1f per second (at most 8)\n", name, figures->stillDecodesPerSecond);
    std::printf("%s looks graded: %.2f per paint\n", name, figures->looksPerPaint);
    std::printf("%s overlay pictures laid on as kept: %.2f per paint\n", name, figures->keptPerPaint);
    std::printf("%s playing overlays' pictures at the last tick: %s\n", name,
        qPrintable(figures->pictureSizes.join(QStringLiteral(", "))));
}

// False when the stage did not play.
bool runStage(const QString& package)
{
    const std::optional<StageFigures> three = measureStage(package, false);
    printStage("three overlays on the stage", three);
    const std::optional<StageFigures> reversed = measureStage(package, true);
    printStage("three overlays, one reversed", reversed);
    // The same stage without its overlays: what the recording's plate, the background and the
    // stage's own drawing cost, and so the overlays' share of the paint.
    const std::optional<StageFigures> bare = measureStage(package, false, false);
    const std::string load = bench::machineLoad().toStdString();
    if (!bare) {
        std::printf("the stage without overlays: failed (the stage did not play)\n");
        return false;
    }
    std::printf("the stage without overlays paint mean: %.2f ms (load %s)\n", bare->mean, load.c_str());
    std::printf("the stage without overlays paint p95: %.2f ms (load %s)\n", bare->p95, load.c_str());
    std::printf("the stage without overlays paint longest: %.2f ms (load %s)\n", bare->longest, load.c_str());
    if (three)
        std::printf(
            "the three overlays' share of the paint mean: %.2f ms (load %s)\n", three->mean - bare->mean, load.c_str());
    return three && reversed;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--stage") {
        const QString stagePackage = QString::fromLocal8Bit(argv[2]);
        if (!QFileInfo::exists(QDir(stagePackage).filePath(QStringLiteral("Media/screen.mov")))) {
            writeStagePackage(stagePackage);
            QFile document(QDir(stagePackage).filePath(QStringLiteral("project.json")));
            if (!document.open(QIODevice::WriteOnly) || document.write(stageProject(false).toDocumentData()) < 0)
                std::printf("could not write the project\n");
        }
        return runStage(stagePackage) ? 0 : 1;
    }
    QTemporaryDir package;
    const QString relative = QStringLiteral("Media/Imported/overlay.mov");
    QDir(package.path()).mkpath(QStringLiteral("Media/Imported"));
    TestPatternOptions options;
    options.size = QSize(1920, 1080);
    options.durationSeconds = 4;
    writeTestPattern(QDir(package.path()).filePath(relative), options);

    constexpr QSize canvas(1600, 900);
    VelotrineProject project;
    project.canvas.width = canvas.width();
    project.canvas.height = canvas.height();
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relative;
    media.width = 1920;
    media.height = 1080;
    media.duration = MediaTime { 4 };
    project.media = { media };
    TimelineClip clip = clipOf(ClipKind::broll, TrackKind::overlays, media.id);
    clip.duration = MediaTime { 4 };
    clip.isReversed = true;
    clip.transform.width = 0.5;
    clip.transform.height = 0.5;
    project.timeline.clips = { clip };

    FrameRequest request;
    request.snapshot = std::make_shared<const ExportRenderSnapshot>(
        ExportRenderSnapshot::make(project, package.path(), QSizeF(canvas), 0,
            VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
    request.renderSize = canvas;
    request.backgroundLook = GradientLook::onScreen;
    request.onPictureArrived = [] {};
    request.isPlaying = true; // as the stage asks while playing
    FrameLayer layer;
    layer.kind = FrameLayerKind::video;
    layer.clipID = clip.id;
    layer.stillPath = QDir(package.path()).filePath(relative);
    layer.stillMaxEdge = 720;

    // Played once as the stage draws, then once drawn on the calling thread (Qt's raster engine
    // then splits large image draws over the pool), each from cold caches.
    const auto play = [&](bool onOnePoolThread, const char* name) {
        ExportFrameRenderer::clearFrameCaches();
        PreviewFrameGrabCache::images().clear();
        const std::uint64_t stillsBefore = PreviewFrameGrabber::shared().decodedCount();
        request.drawOnOnePoolThread = onOnePoolThread;
        std::vector<double> paints;
        // The longest paint among those that draw a still for the first time (it arrived since
        // the tick before), and among the others.
        double longestNewStill = 0;
        double longestHeldStill = 0;
        std::uint64_t stillsDrawn = stillsBefore;
        const auto begin = std::chrono::steady_clock::now();
        for (int tick = 0, ticks = bench::fullOrSmoke(120, 2); tick < ticks; ++tick) {
            std::this_thread::sleep_until(begin + std::chrono::microseconds(tick * 33333));
            const double t = tick / 30.0;
            layer.seconds = t;
            layer.stillSeconds = std::round(clip.sourceSeconds(t) * 8.0) / 8.0;
            request.compositionSeconds = t;
            request.layers = QList<FrameLayer> { layer };
            const std::uint64_t stillsIn = PreviewFrameGrabber::shared().decodedCount();
            const auto start = std::chrono::steady_clock::now();
            const QImage frame = FrameRenderer::render(request);
            paints.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (tick > 0) {
                double& longest = stillsIn != stillsDrawn ? longestNewStill : longestHeldStill;
                longest = std::max(longest, paints.back());
            }
            stillsDrawn = stillsIn;
        }
        const double first = paints.front();
        const auto longestAt = std::max_element(paints.begin(), paints.end()) - paints.begin();
        const double afterFirst = *std::max_element(paints.begin() + 1, paints.end());
        std::sort(paints.begin(), paints.end());
        const std::string load = bench::machineLoad().toStdString();
        std::printf("%s paint, first (cold caches): %.2f ms (load %s)\n", name, first, load.c_str());
        std::printf("%s paint, longest: %.2f ms at tick %d (target under 16; load %s)\n", name, paints.back(),
            int(longestAt), load.c_str());
        std::printf("%s paint, longest after the first: %.2f ms (load %s)\n", name, afterFirst, load.c_str());
        std::printf("%s paint, p95: %.2f ms (load %s)\n", name, paints[paints.size() * 95 / 100], load.c_str());
        std::printf("%s paint, longest drawing a newly arrived still: %.2f ms (load %s)\n", name, longestNewStill,
            load.c_str());
        std::printf(
            "%s paint, longest drawing a held still: %.2f ms (load %s)\n", name, longestHeldStill, load.c_str());
        std::printf("%s still decodes: %.1f per second of playback (load %s)\n", name,
            double(PreviewFrameGrabber::shared().decodedCount() - stillsBefore) / 4.0, load.c_str());
    };
    play(true, "reversed overlay");
    play(false, "reversed overlay drawn on the calling thread");
    // The paused canvas drawn again 60 times (for an edit elsewhere, the chrome), the overlay's
    // still at one time, once it and its shadow are in.
    {
        request.isPlaying = false;
        request.drawOnOnePoolThread = true;
        layer.seconds = 1;
        layer.stillSeconds = std::round(clip.sourceSeconds(1) * 8.0) / 8.0;
        request.compositionSeconds = 1;
        request.layers = QList<FrameLayer> { layer };
        for (int warm = 0, warmUps = bench::fullOrSmoke(3, 1); warm < warmUps; ++warm) {
            FrameRenderer::render(request);
            QThreadPool::globalInstance()->waitForDone();
        }
        const std::uint64_t keptBefore = ExportFrameRenderer::keptOverlaysReused();
        std::vector<double> paints;
        for (int i = 0, count = bench::fullOrSmoke(60, 1); i < count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            FrameRenderer::render(request);
            paints.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        double sum = 0;
        for (const double paint : paints)
            sum += paint;
        std::sort(paints.begin(), paints.end());
        const std::string load = bench::machineLoad().toStdString();
        const double count = double(paints.size());
        std::printf("paused canvas drawn again, mean: %.2f ms (load %s)\n", sum / count, load.c_str());
        std::printf(
            "paused canvas drawn again, p95: %.2f ms (load %s)\n", paints[paints.size() * 95 / 100], load.c_str());
        std::printf("paused canvas drawn again, overlay pictures laid on as kept: %.2f per paint\n",
            double(ExportFrameRenderer::keptOverlaysReused() - keptBefore) / count);
    }
    // What one still costs its pool thread: eight read from cold, stepping back as a reversed
    // clip does, each seeking to the keyframe before it.
    PreviewFrameGrabCache::images().clear();
    double decodes = 0;
    double longestDecode = 0;
    QSize stillSize;
    const int stills = bench::fullOrSmoke(8, 1);
    for (int i = 0; i < stills; ++i) {
        const auto start = std::chrono::steady_clock::now();
        stillSize = PreviewFrameGrabber::shared().grab(layer.stillPath, 3.875 - i * 0.125, layer.stillMaxEdge).size();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        decodes += ms;
        longestDecode = std::max(longestDecode, ms);
    }
    const std::string load = bench::machineLoad().toStdString();
    std::printf("reversed overlay still decode, mean: %.2f ms (load %s)\n", decodes / stills, load.c_str());
    std::printf("reversed overlay still decode, longest: %.2f ms (load %s)\n", longestDecode, load.c_str());
    std::printf("reversed overlay still: %dx%d pixels for a %dx%d box\n", stillSize.width(), stillSize.height(),
        canvas.width() / 2, canvas.height() / 2);
    if (argc > 1 && QByteArray(argv[1]) == "--reversed-only")
        return 0;

    QTemporaryDir stagePackage;
    writeStagePackage(stagePackage.path());
    return runStage(stagePackage.path()) ? 0 : 1;
}
